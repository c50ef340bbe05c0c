/*
 * Works out the paths used around a file being replaced: where its links end, its folder and
 * hidden names in that same folder, as a rename cannot cross file systems.
 */
#include "port/files/private/new_files.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "port/files/private/system_calls.h"

namespace vexar::port::files {

namespace fs = std::filesystem;

fs::path followLinks(fs::path path) {
  // Links in a circle end after 40 hops, with the path reached by then.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)) || error) break;
    const fs::path link = fs::read_symlink(path, error);
    if (error) break;
    // A relative link counts from its own folder: /a/x linked to ../b/y gives /a/../b/y.
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

fs::path folderOf(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

fs::path hiddenBeside(const fs::path& target, std::string_view suffix) {
  // Built step by step: GCC 12 takes "text" + string for an overlapping copy (-Wrestrict).
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += suffix;
  return folderOf(target) / hidden;
}

int createHidden(const fs::path& target, fs::path& name) {
  int error = EEXIST;
  // Only a taken name moves on to the next number; any other error ends the loop.
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string suffix = ".new-";
    suffix += std::to_string(system::processId());
    suffix += '-';
    suffix += std::to_string(attempt);
    name = hiddenBeside(target, suffix);
    const int fd = system::createNew(name);
    if (fd >= 0) return fd;
    error = -fd;
  }
  return -error;
}

}  // namespace vexar::port::files
