/*
 * The constructor goes through three steps, the folder, the lock file and the lock itself; the
 * first that fails puts its words in reason_ and leaves handle_ at -1.
 */
#include "port/files/file_lock.h"

#include <system_error>

#include "port/files/printable.h"
#include "port/files/private/lock_calls.h"
#include "port/files/private/new_files.h"

namespace vexar::port::files {

namespace fs = std::filesystem;

fs::path FileLock::lockPath(const fs::path& path) {
  return hiddenBeside(followLinks(path), ".lock");
}

FileLock::FileLock(const fs::path& path) {
  const fs::path file = lockPath(path);
  std::error_code folder_error;
  fs::create_directories(folderOf(file), folder_error);
  if (folder_error) {
    reason_ = printable(folderOf(file).string()) + ": cannot create the folder: " +
              folder_error.message();
    return;
  }
  const Result<long long> handle = lock_calls::openLockFile(file);
  if (!handle) {
    reason_ = printable(file.string()) + ": cannot create the lock file: " + handle.reason();
    return;
  }
  if (const Result<void> locked = lock_calls::lockWhole(*handle); !locked) {
    reason_ = printable(file.string()) + ": cannot lock: " + locked.reason();
    // Closed here because handle_ is still -1, so the destructor would leave this handle open.
    lock_calls::unlockAndClose(*handle);
    return;
  }
  // Set last, since held() and the destructor take 0 or more as a held lock.
  handle_ = *handle;
}

FileLock::~FileLock() {
  if (handle_ >= 0) lock_calls::unlockAndClose(handle_);
}

}  // namespace vexar::port::files
