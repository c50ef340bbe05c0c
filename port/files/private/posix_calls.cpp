// system_calls.h on POSIX's calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "port/files/private/system_calls.h"

namespace vexar::port::files::system {

namespace fs = std::filesystem;

PathInfo inspect(const fs::path& path) {
  // The kernel follows the links to what the path names: /dev/stdout may lead to a pipe.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  const Kind kind = kindOf(unsigned(info.st_mode));
  return {kind, {kind == Kind::Regular, static_cast<unsigned>(info.st_mode & 07777)}};
}

int openToRead(const fs::path& path) {
  // Not blocking: a pipe at the path must not stall the game before its window opens.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  return fd >= 0 ? fd : -errno;
}

int statusOf(int fd, Status& status) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  status = {unsigned(info.st_mode), int64_t(info.st_size)};
  return 0;
}

long readSome(int fd, char* buffer, size_t size) {
  while (true) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return long(got);
    if (errno != EINTR) return -errno;
  }
}

int openInPlace(const fs::path& path) {
  // Opened without waiting, so that a FIFO nobody reads is refused at once; then written as
  // any file is, waiting for the reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -errno;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int createNew(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd >= 0 ? fd : -errno;
}

void keepOn(int fd, const OldFile& old) {
  if (old.present) (void)::fchmod(fd, static_cast<mode_t>(old.permissions));
}

long writeSome(int fd, std::string_view bytes) {
  while (true) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written >= 0) return long(written);
    if (errno != EINTR) return -errno;
  }
}

int syncData(int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; }

int syncFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int closeDescriptor(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

int duplicate(int fd) { return ::dup(fd); }

int moveOver(const fs::path& from, const fs::path& to, const OldFile& /*old*/) {
  // rename() replaces a read-only file too; the new file has its permissions already.
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int moveToNewName(const fs::path& from, const fs::path& to) {
  // A link and an unlink, or on a file system without links a rename that refuses to replace.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  const int link_error = errno;
  if (link_error == EEXIST) return EEXIST;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno == EINVAL || errno == ENOSYS ? link_error : errno;
#else
  // No rename that refuses to replace on this system (Emscripten's): the link's failure stands.
  return link_error;
#endif
}

int putInPlace(int& current, int fresh_fd, const fs::path& fresh, const fs::path& to) {
  // An open file is renamed over like any other: the old descriptor is kept until it is done.
  if (::rename(fresh.c_str(), to.c_str()) != 0) {
    const int error = errno;
    ::close(fresh_fd);
    ::unlink(fresh.c_str());
    return error;
  }
  ::close(current);
  current = fresh_fd;
  return 0;
}

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

void removeFile(const fs::path& path) { ::unlink(path.c_str()); }

int processId() { return int(::getpid()); }

}  // namespace vexar::port::files::system
