#pragma once

// The lock of a file that more than one copy of the game may change at once (the scores, the
// settings, a save slot): whoever reads it, changes it and renames the new file over it holds
// the lock across all three, so that no copy writes over what another has just written.
//
// The lock is advisory and lives on a file of its own beside the shared one (".NAME.lock",
// through the shared file's links, so that two names of one file share one lock): the shared
// file itself is replaced by every write, and a lock on it would go with the old file. The lock
// file is never removed (a lock file removed while another copy waits on it locks nothing).
// POSIX: flock; Windows: LockFileEx. Either is let go when the process ends, however it ends.

#include <filesystem>
#include <string>

namespace vexar::port::files {

class FileLock {
 public:
  // Takes the lock of `path`, creating its folder and the lock file when they are missing, and
  // waits while another copy holds it (they hold it for one read, change and rename: about a
  // millisecond). Whether it was taken: held(), else reason().
  explicit FileLock(const std::filesystem::path& path);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Lets the lock go.
  ~FileLock();

  bool held() const { return handle_ >= 0; }
  // Why the lock could not be taken, as one line naming the lock file
  // ("/home/x/.local/share/vexar/.scores.toml.lock: cannot create the lock file: Read-only file
  // system"), or the folder that could not be made ("PATH: cannot create the folder: ...").
  const std::string& reason() const { return reason_; }

  // The lock file of `path`.
  static std::filesystem::path lockPath(const std::filesystem::path& path);

 private:
  long long handle_ = -1;  // a descriptor on POSIX, a HANDLE's value on Windows
  std::string reason_;
};

}  // namespace vexar::port::files
