// file_io.h on Windows, with the C runtime's descriptors (so errno and its messages read as on
// Linux) and MoveFileExW, which replaces a file in one step where rename() refuses to. Checked
// under wine by tests/package/file_io_windows_check.cpp.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "port/files/file_io.h"

namespace vexar::port::files {
namespace {

namespace fs = std::filesystem;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::_close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, for the caller to see the error; returns close's errno, or 0.
  int close() {
    if (fd_ < 0) return 0;
    const int result = ::_close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

std::string reason(int error_number) { return std::strerror(error_number); }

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
    default:
      return EIO;
  }
}

// As on Linux: through any symbolic links at the path, so that a linked file stays linked.
fs::path followLinks(fs::path path) {
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)) || error) break;
    const fs::path link = fs::read_symlink(path, error);
    if (error) break;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

// Writes all of `text`; returns write's errno, or 0.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const unsigned int chunk = text.size() > (1U << 30) ? (1U << 30) : unsigned(text.size());
    const int written = ::_write(fd, text.data(), chunk);
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    text.remove_prefix(size_t(written));
  }
  return 0;
}

}  // namespace

ReadResult readFile(const std::filesystem::path& path, size_t max_bytes) {
  ReadResult result;
  const FileDescriptor fd(::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return result;
    result.status = ReadResult::Status::Failed;
    // Opening a folder fails here on Windows, with "Permission denied": say what it is.
    std::error_code status_error;
    result.error = fs::is_directory(path, status_error) ? reason(EISDIR) : reason(error);
    return result;
  }
  struct _stat64 info {};
  if (::_fstat64(fd.get(), &info) != 0) {
    result.status = ReadResult::Status::Failed;
    result.error = reason(errno);
    return result;
  }
  // A device or a pipe is refused before any read, which could wait for ever.
  if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    result.status = ReadResult::Status::Failed;
    result.error = (info.st_mode & _S_IFMT) == _S_IFDIR ? reason(EISDIR) : "not a regular file";
    return result;
  }
  if (info.st_size > 0 && uint64_t(info.st_size) > max_bytes) {
    result.status = ReadResult::Status::TooLarge;
    return result;
  }
  // Read to the end rather than trusting the size: the file may be growing.
  std::string text;
  char buffer[16384];
  while (true) {
    const int got = ::_read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      result.status = ReadResult::Status::Failed;
      result.error = reason(errno);
      return result;
    }
    if (got == 0) break;
    if (text.size() + size_t(got) > max_bytes) {
      result.status = ReadResult::Status::TooLarge;
      return result;
    }
    text.append(buffer, size_t(got));
  }
  result.status = ReadResult::Status::Read;
  result.text = std::move(text);
  return result;
}

std::string replaceFile(const std::filesystem::path& path, std::string_view text) {
  const std::string name = path.string();
  const fs::path target = followLinks(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  std::error_code folder_error;
  fs::create_directories(folder, folder_error);
  if (folder_error) {
    return folder.string() + ": cannot create the folder: " + folder_error.message();
  }

  // The new file takes the folder's permissions, as new files on Windows do, and the old file's
  // read-only mark (which Windows would otherwise refuse to replace: Linux replaces such a file
  // and keeps its permissions).
  const DWORD old_attributes = GetFileAttributesW(target.c_str());
  const bool read_only =
      old_attributes != INVALID_FILE_ATTRIBUTES && (old_attributes & FILE_ATTRIBUTE_READONLY) != 0;
  fs::path temporary;
  int create_error = EEXIST;
  int fd_number = -1;
  for (int attempt = 0; attempt < 100 && create_error == EEXIST; ++attempt) {
    // Built step by step: GCC 12 takes "text" + string for an overlapping copy (-Wrestrict).
    std::string name_of_new = ".";
    name_of_new += target.filename().string();
    name_of_new += ".new-";
    name_of_new += std::to_string(::_getpid());
    name_of_new += '-';
    name_of_new += std::to_string(attempt);
    temporary = folder / name_of_new;
    fd_number =
        ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
    create_error = fd_number < 0 ? errno : 0;
  }
  if (fd_number < 0) {
    return name + ": cannot create a new file beside it: " + reason(create_error);
  }
  FileDescriptor fd(fd_number);
  auto fail = [&](const std::string& what, int error) {
    fd.close();
    ::_wunlink(temporary.c_str());
    return name + ": " + what + ": " + reason(error);
  };

  if (const int error = writeAll(fd.get(), text)) return fail("cannot write", error);
  if (::_commit(fd.get()) != 0) return fail("cannot write", errno);
  if (const int error = fd.close()) return fail("cannot write", error);
  if (read_only)
    SetFileAttributesW(target.c_str(), old_attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  // Write-through: the call returns once the new name is on the disk.
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (read_only) SetFileAttributesW(target.c_str(), old_attributes);
    return fail("cannot replace the file", errnoOf(error));
  }
  if (read_only) {
    const DWORD now = GetFileAttributesW(target.c_str());
    if (now != INVALID_FILE_ATTRIBUTES)
      SetFileAttributesW(target.c_str(), now | FILE_ATTRIBUTE_READONLY);
  }
  return {};
}

}  // namespace vexar::port::files
