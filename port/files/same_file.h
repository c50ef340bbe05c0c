#pragma once

// Whether two paths the player gave name one file, so that a run never writes one of its
// outputs over another, or over what it reads.

#include <filesystem>

namespace vexar::port::files {

// The file a path writes to: absolute, through its folders' links and then through the links at
// its end, a link whose target is not there yet included (a write through it makes the target).
std::filesystem::path writtenFile(const std::filesystem::path& path);

// True when `first` and `second` name one file: the same file under two names (a link, `./a`
// and `a`, a link to a file not made yet and that file's name), or the same path where nothing
// is yet. A device (/dev/null, a terminal) may be named twice: it keeps nothing.
bool sameFile(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace vexar::port::files
