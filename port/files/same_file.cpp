#include "port/files/same_file.h"

#include <system_error>

#include "port/files/private/new_files.h"

namespace vexar::port::files {

namespace fs = std::filesystem;

fs::path writtenFile(const fs::path& path) {
  std::error_code error;
  fs::path whole = fs::absolute(path, error);
  if (error) whole = path;  // the current folder is gone: the path as given
  // The links at the end first (a dangling one too: weakly_canonical would stop at it), then
  // the folders' links, each time, until nothing changes.
  for (int round = 0; round < 8; ++round) {
    const fs::path followed = followLinks(whole.lexically_normal());
    std::error_code ignored;
    fs::path folder = fs::weakly_canonical(followed.parent_path(), ignored);
    if (ignored) folder = followed.parent_path();
    const fs::path next = (folder / followed.filename()).lexically_normal();
    if (next == whole) break;
    whole = next;
  }
  return whole;
}

bool sameFile(const fs::path& first, const fs::path& second) {
  std::error_code error;
  if (fs::is_character_file(first, error) || fs::is_character_file(second, error)) return false;
  if (fs::equivalent(first, second, error)) return true;
  return writtenFile(first) == writtenFile(second);
}

}  // namespace vexar::port::files
