#include "port/files/file_io.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "port/files/printable.h"
#include "port/files/private/new_files.h"
#include "port/files/private/system_calls.h"

namespace vexar::port::files {
namespace {

namespace fs = std::filesystem;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(); }
  int get() const { return fd_; }
  // Closes now, for the caller to see the error; returns close's errno, or 0.
  int close() {
    if (fd_ < 0) return 0;
    const int error = system::closeDescriptor(fd_);
    fd_ = -1;
    return error;
  }

 private:
  int fd_ = -1;
};

std::string reason(int error_number) { return std::strerror(error_number); }

ReadResult failed(std::string error) {
  ReadResult result;
  result.status = ReadResult::Status::Failed;
  result.error = std::move(error);
  return result;
}

}  // namespace

ReadResult readFile(const std::filesystem::path& path, size_t max_bytes) {
  ReadResult result;
  const int opened = system::openToRead(path);
  if (opened < 0) return -opened == ENOENT ? result : failed(reason(-opened));
  const FileDescriptor fd(opened);
  // A folder, a device or a pipe is refused before any read, which could wait for ever.
  system::Kind kind = system::Kind::Missing;
  uint64_t size_bytes = 0;
  if (const int error = system::describe(fd.get(), kind, size_bytes)) return failed(reason(error));
  if (kind != system::Kind::Regular) {
    return failed(kind == system::Kind::Folder ? reason(EISDIR) : "not a regular file");
  }
  if (size_bytes > max_bytes) {
    result.status = ReadResult::Status::TooLarge;
    return result;
  }
  // Read to the end rather than trusting the size: the file may be growing. Room for what the
  // size says is made at once, so that a large file is not held twice while its string grows.
  std::string text;
  text.reserve(static_cast<size_t>(size_bytes) + 1);
  char buffer[16384];
  while (true) {
    const long got = system::readSome(fd.get(), buffer, sizeof buffer);
    if (got < 0) return failed(reason(int(-got)));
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

Result<void> replaceFile(const std::filesystem::path& path, std::string_view text) {
  // The path in messages with its control characters shown, never obeyed by a terminal.
  const std::string name = printable(path.string());
  const fs::path target = followLinks(path);
  const fs::path folder = folderOf(target);

  std::error_code folder_error;
  fs::create_directories(folder, folder_error);
  if (folder_error) {
    return Failure{printable(folder.string()) + ": cannot create the folder: " +
                   folder_error.message()};
  }

  // The new file starts as a new file does (the umask applies); one that replaces an old file
  // takes the old one's permissions.
  const system::OldFile old = system::inspect(target).old;
  fs::path temporary;
  const int fd_number = createHidden(target, temporary);
  if (fd_number < 0) {
    return Failure{name + ": cannot create a new file beside it: " + reason(-fd_number)};
  }
  FileDescriptor fd(fd_number);
  auto fail = [&](const std::string& what, int error) {
    fd.close();
    system::removeFile(temporary);
    return Failure{name + ": " + what + ": " + reason(error)};
  };

  system::keepOn(fd.get(), old);
  if (const int error = system::writeAll(fd.get(), text)) return fail("cannot write", error);
  if (const int error = system::syncFile(fd.get())) return fail("cannot write", error);
  if (const int error = fd.close()) return fail("cannot write", error);
  if (const int error = system::moveOver(temporary, target, old)) {
    return fail("cannot replace the file", error);
  }
  // Make the rename itself durable; the new file is in place whatever this says.
  system::syncFolder(folder);
  return {};
}

std::filesystem::path asideName(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".bad";
  for (int n = 2; std::filesystem::exists(aside) || std::filesystem::is_symlink(aside); ++n) {
    aside = file;
    aside += ".bad." + std::to_string(n);
  }
  return aside;
}

}  // namespace vexar::port::files
