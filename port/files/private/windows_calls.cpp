// system_calls.h on Windows: the C runtime's descriptors, so that errno and its messages read as
// on Linux, and MoveFileExW, which replaces a file in one step where rename() refuses to.
// Checked under wine by tests/package/file_io_windows_check.cpp.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "port/files/private/system_calls.h"

namespace vexar::port::files::system {

namespace fs = std::filesystem;

namespace {

constexpr int kWriteFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;

// The errno closest to a Windows error, for a message worded as the C runtime's are.
int errnoOf(DWORD windows_error) {
  switch (windows_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

// The C runtime reads and writes at most INT_MAX bytes a call: a gigabyte at a time.
unsigned int chunkOf(size_t size) { return size > (1U << 30) ? (1U << 30) : unsigned(size); }

// CON, NUL, COM1 and the other names Windows keeps for devices, in any folder and with any
// extension ("nul.txt" is the null device too); a stat of them does not always say so.
bool isDeviceName(const fs::path& path) {
  std::string stem = path.stem().string();
  for (char& c : stem) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

bool moveWithFlags(const fs::path& from, const fs::path& to, DWORD flags) {
  // Write-through: the call returns once the new name is on the disk.
  return MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

PathInfo inspect(const fs::path& path) {
  PathInfo result;
  struct _stat64 info {};
  if (::_wstat64(path.c_str(), &info) == 0) result.kind = kindOf(unsigned(info.st_mode));
  if (isDeviceName(path)) result.kind = Kind::Device;
  // The new file takes the folder's permissions, as new files on Windows do, and the old file's
  // read-only mark.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (result.kind == Kind::Regular && attributes != INVALID_FILE_ATTRIBUTES) {
    result.old = {true, unsigned(attributes)};
  }
  return result;
}

int openToRead(const fs::path& path) {
  const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd >= 0) return fd;
  const int error = errno;
  // Opening a folder fails here on Windows, with "Permission denied": say what it is.
  std::error_code status_error;
  if (error != ENOENT && fs::is_directory(path, status_error)) return -EISDIR;
  return -error;
}

int statusOf(int fd, Status& status) {
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0) return errno;
  status = {unsigned(info.st_mode), int64_t(info.st_size)};
  return 0;
}

long readSome(int fd, char* buffer, size_t size) {
  const int got = ::_read(fd, buffer, chunkOf(size));
  return got >= 0 ? long(got) : -long(errno);
}

int openInPlace(const fs::path& path) {
  const int fd = ::_wopen(path.c_str(), kWriteFlags);
  return fd >= 0 ? fd : -errno;
}

int createNew(const fs::path& path) {
  const int fd = ::_wopen(path.c_str(), kWriteFlags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
  return fd >= 0 ? fd : -errno;
}

void keepOn(int /*fd*/, const OldFile& /*old*/) {
  // The read-only mark is put on the new file once it has replaced the old (moveOver).
}

long writeSome(int fd, std::string_view bytes) {
  const int written = ::_write(fd, bytes.data(), chunkOf(bytes.size()));
  return written >= 0 ? long(written) : -long(errno);
}

int syncData(int fd) { return ::_commit(fd) == 0 ? 0 : errno; }

int syncFile(int fd) { return syncData(fd); }

int closeDescriptor(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

int duplicate(int fd) { return ::_dup(fd); }

int moveOver(const fs::path& from, const fs::path& to, const OldFile& old) {
  // Windows refuses to replace a read-only file, which Linux replaces keeping its permissions:
  // the mark comes off the old file for the move and goes on the new one.
  const bool read_only = old.present && (old.permissions & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only)
    SetFileAttributesW(to.c_str(), DWORD(old.permissions) & ~DWORD(FILE_ATTRIBUTE_READONLY));
  if (!moveWithFlags(from, to, MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    if (read_only) SetFileAttributesW(to.c_str(), DWORD(old.permissions));
    return errnoOf(error);
  }
  if (read_only) {
    const DWORD now = GetFileAttributesW(to.c_str());
    if (now != INVALID_FILE_ATTRIBUTES)
      SetFileAttributesW(to.c_str(), now | FILE_ATTRIBUTE_READONLY);
  }
  return 0;
}

int moveToNewName(const fs::path& from, const fs::path& to) {
  return moveWithFlags(from, to, 0) ? 0 : errnoOf(GetLastError());
}

int putInPlace(int& current, int fresh_fd, const fs::path& fresh, const fs::path& to) {
  // Windows renames only closed files: both close first, and `to` opens again to append.
  ::_close(fresh_fd);
  ::_close(current);
  current = -1;
  if (!moveWithFlags(fresh, to, MOVEFILE_REPLACE_EXISTING)) {
    const int error = errnoOf(GetLastError());
    ::_wunlink(fresh.c_str());
    return error;
  }
  const int reopened = ::_wopen(to.c_str(), kWriteFlags | _O_APPEND);
  if (reopened < 0) return errno;
  current = reopened;
  return 0;
}

void syncFolder(const fs::path& /*folder*/) {
  // Nothing to do: MoveFileExW wrote the new name through to the disk.
}

void removeFile(const fs::path& path) { ::_wunlink(path.c_str()); }

int processId() { return ::_getpid(); }

}  // namespace vexar::port::files::system
