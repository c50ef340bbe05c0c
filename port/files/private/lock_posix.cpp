// FileLock on POSIX: flock on the lock file, which the kernel lets go with the last descriptor of
// the open file (so also when the process is killed). Each FileLock opens the file anew, so two
// locks of one process exclude each other too, as two processes' do.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "port/files/private/lock_calls.h"

namespace vexar::port::files::lock_calls {

Result<long long> openLockFile(const std::filesystem::path& lockFile) {
  int fd = -1;
  do {
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure{std::strerror(errno)};
  return fd;
}

Result<void> lockWhole(long long handle) {
  int locked = -1;
  do {
    locked = ::flock(static_cast<int>(handle), LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) return Failure{std::strerror(errno)};
  return {};
}

void unlockAndClose(long long handle) {
  const int fd = static_cast<int>(handle);
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

}  // namespace vexar::port::files::lock_calls
