#pragma once

// Where a new file is made before it is renamed over the old one, the same for replaceFile and
// the writer on both systems.

#include <filesystem>
#include <string_view>

namespace vexar::port::files {

// Where the bytes really go: through any symbolic links at the path, so that a file kept
// elsewhere and linked in stays linked.
std::filesystem::path followLinks(std::filesystem::path path);

// The folder of `path`, "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& path);

// `.NAME` + `suffix` in the folder of `target` (NAME its file name): a hidden file beside it.
std::filesystem::path hiddenBeside(const std::filesystem::path& target, std::string_view suffix);

// A new file beside `target` under a hidden name of its own (".NAME.new-PID-N"), set in `name`;
// returns its descriptor, or -errno.
int createHidden(const std::filesystem::path& target, std::filesystem::path& name);

}  // namespace vexar::port::files
