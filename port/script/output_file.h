#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/pc/result.h"
#include "port/script/script.h"

namespace vexar::script {

// Writes `bytes` to the file at `path` through port/files' writer: a new file beside it renamed
// over it when whole, or straight into a device, FIFO or terminal. A failure is the system's
// reason ("No such file or directory", "No space left on device"); the old file is then as it
// was.
Result<void> writeWholeFile(const std::string& path, std::string_view bytes);

// The largest script the program reads: hours of recorded play fit many times over, while a
// file that never ends (/dev/zero, a pipe that keeps writing) is refused instead of filling
// the memory.
inline constexpr std::size_t kLargestScript_bytes = 64u << 20;  // 64 MiB

// Reads the whole regular file at `path`, up to `largest_bytes`; `-` and `/dev/stdin` read the
// standard input to its end. Anything else that is not a regular file (a folder, a device, a
// FIFO) is refused without a read that could wait for ever. A failure (or a larger file) is
// the system's reason, or the size it is larger than.
Result<std::string> readWholeFile(const std::string& path,
                                  std::size_t largest_bytes = kLargestScript_bytes);

// Why a script cannot run: the lines that say it (`vexar: cannot read PATH: ...`, or its bad
// lines as a compiler's errors, `PATH:LINE: what`, the first kErrorsKept of them and a count of
// the lines not checked), the first of them also its `reason`.
struct ScriptRefused {
  std::string reason;
  std::vector<std::string> lines;
};
// A script read and parsed for a run, or why it cannot run.
Result<Script, ScriptRefused> loadScriptFile(const std::string& path);

}  // namespace vexar::script
