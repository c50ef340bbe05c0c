#pragma once

// What the POSIX reader and writer share: following links to where the bytes really go, and
// writing a whole buffer through interrupted and partial writes.

#include <filesystem>
#include <string_view>

namespace vexar::port::files {

// Where the bytes really go: through any symbolic links at the path, so that a file kept
// elsewhere and linked in stays linked.
std::filesystem::path followLinks(std::filesystem::path path);

// Writes all of `bytes` to `fd`; returns write's errno, or 0.
int writeAll(int fd, std::string_view bytes);

}  // namespace vexar::port::files
