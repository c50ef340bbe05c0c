#include "port/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "port/files/private/posix_calls.h"

namespace vexar::port::files {
namespace {

namespace fs = std::filesystem;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, for the caller to see the error; returns close's errno, or 0.
  int close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

std::string reason(int error_number) { return std::strerror(error_number); }

}  // namespace

ReadResult readFile(const std::filesystem::path& path, size_t max_bytes) {
  ReadResult result;
  // Not blocking: a pipe at the path must not stall the game before its window opens.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return result;
    result.status = ReadResult::Status::Failed;
    result.error = reason(error);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    result.status = ReadResult::Status::Failed;
    result.error = reason(errno);
    return result;
  }
  if (S_ISDIR(info.st_mode) || !S_ISREG(info.st_mode)) {
    result.status = ReadResult::Status::Failed;
    result.error = (S_ISDIR(info.st_mode) ? reason(EISDIR) : "not a regular file");
    return result;
  }
  if (info.st_size > 0 && uint64_t(info.st_size) > max_bytes) {
    result.status = ReadResult::Status::TooLarge;
    return result;
  }
  // Read to the end rather than trusting the size: the file may be growing. Room for what the
  // size says is made at once, so that a large file is not held twice while its string grows.
  std::string text;
  text.reserve(static_cast<size_t>(info.st_size) + 1);
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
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

  // The new file starts with the permissions a new file gets (the umask applies); a file that
  // replaces an old one takes the old one's.
  struct stat old_info {};
  const bool replacing = ::stat(target.c_str(), &old_info) == 0 && S_ISREG(old_info.st_mode);

  fs::path temporary;
  int create_error = EEXIST;
  int fd_number = -1;
  for (int attempt = 0; attempt < 100 && create_error == EEXIST; ++attempt) {
    temporary = folder / ("." + target.filename().string() + ".new-" + std::to_string(::getpid()) +
                          "-" + std::to_string(attempt));
    fd_number = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    create_error = fd_number < 0 ? errno : 0;
  }
  if (fd_number < 0) {
    return name + ": cannot create a new file beside it: " + reason(create_error);
  }
  FileDescriptor fd(fd_number);
  auto fail = [&](const std::string& what, int error) {
    fd.close();
    ::unlink(temporary.c_str());
    return name + ": " + what + ": " + reason(error);
  };

  if (replacing) (void)::fchmod(fd.get(), old_info.st_mode & 07777);  // a failure leaves it as made
  if (const int error = writeAll(fd.get(), text)) return fail("cannot write", error);
  if (::fsync(fd.get()) != 0) return fail("cannot write", errno);
  if (const int error = fd.close()) return fail("cannot write", error);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    return fail("cannot replace the file", errno);
  }

  // Make the rename itself durable; the new file is in place whatever this says.
  const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) (void)::fsync(directory.get());
  return {};
}

}  // namespace vexar::port::files
