#pragma once

// Reading a small text file whole, and replacing one so that it is either the old file or the
// new one, never a mix. Messages name the path and the system's reason for the call that
// failed.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/pc/result.h"

namespace vexar::port::files {

struct ReadResult {
  enum class Status {
    Read,      // `text` holds the whole file
    Missing,   // there is no file at the path
    TooLarge,  // the file is larger than the cap; `text` holds nothing
    Failed,    // `error` says why: the system's reason ("Permission denied")
  };
  Status status = Status::Missing;
  std::string text;
  std::string error;
};

// Reads a regular file of at most `max_bytes`. Anything else at the path (a folder, a device,
// a pipe) is Failed and is never opened for a blocking read.
ReadResult readFile(const std::filesystem::path& path, size_t max_bytes);

// Writes `text` to a new file in the folder of `path` (creating the folder), flushes it to the
// disk and renames it over `path`. A symbolic link at `path` is kept and its target replaced.
// The old file keeps its permissions. A failure is the one-line message of the step that
// failed ("PATH: cannot write: No space left on device"); then the old file is as it was and
// the temporary file is gone.
Result<void> replaceFile(const std::filesystem::path& path, std::string_view text);

// Where a file that is not what it should be is kept aside, never thrown away (the player may
// want it back): the first of FILE.bad, FILE.bad.2, FILE.bad.3, ... that does not exist.
std::filesystem::path asideName(const std::filesystem::path& file);

}  // namespace vexar::port::files
