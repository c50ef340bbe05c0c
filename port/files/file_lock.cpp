#include "port/files/file_lock.h"

#include <system_error>

#include "port/files/private/lock_calls.h"
#include "port/files/private/new_files.h"

namespace vexar::port::files {

namespace fs = std::filesystem;

fs::path FileLock::lockPath(const fs::path& path) {
  const fs::path target = followLinks(path);
  // Built step by step: GCC 12 takes "text" + string for an overlapping copy (-Wrestrict).
  std::string name = ".";
  name += target.filename().string();
  name += ".lock";
  return folderOf(target) / name;
}

FileLock::FileLock(const fs::path& path) {
  const fs::path file = lockPath(path);
  std::error_code folder_error;
  fs::create_directories(folderOf(file), folder_error);
  if (folder_error) {
    reason_ = folderOf(file).string() + ": cannot create the folder: " + folder_error.message();
    return;
  }
  std::string why;
  handle_ = lock_calls::openAndLock(file, why);
  if (handle_ < 0) reason_ = file.string() + ": " + why;
}

FileLock::~FileLock() {
  if (handle_ >= 0) lock_calls::unlockAndClose(handle_);
}

}  // namespace vexar::port::files
