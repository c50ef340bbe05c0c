#pragma once

// The system's calls behind the reader, replaceFile and the writer, declared once for both
// systems: posix_calls.cpp makes them of POSIX's calls, windows_calls.cpp of the C runtime's
// descriptors (so that errno and its messages read as on Linux) and Windows' own calls, each
// only where the two systems differ; shared_calls.cpp writes the rest once on top of those
// (what a mode says, describing an open file, writing all of a text). Above them the logic is
// written once (file_io.cpp, file_writer.cpp).
//
// A call that fails gives the errno of the step that failed: a descriptor or -errno, or errno or
// 0, as each says.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vexar::port::files::system {

enum class Kind {
  Missing,
  Regular,
  Folder,
  Fifo,
  Device,  // anything else: a device, a socket, a terminal (on Windows also NUL, CON, COM1...)
};

// What a new file takes over from the old one it replaces: its permissions on POSIX, its
// read-only mark on Windows (which would otherwise refuse to replace it).
struct OldFile {
  bool present = false;  // a regular file is there to be replaced
  unsigned permissions = 0;
};

struct PathInfo {
  Kind kind = Kind::Missing;
  OldFile old;
};

// What the system's stat says of a file: its mode (type bits as S_ISREG reads them on both
// systems) and its size.
struct Status {
  unsigned mode = 0;
  int64_t size_bytes = 0;
};

// The kind a mode names (shared).
Kind kindOf(unsigned mode);

// What is at `path`, through its links.
PathInfo inspect(const std::filesystem::path& path);

// Opens a file to read it, never waiting on a pipe; a folder is -EISDIR. A descriptor or -errno.
int openToRead(const std::filesystem::path& path);
// The stat of what `fd` is open on; errno or 0.
int statusOf(int fd, Status& status);
// The kind and size of what `fd` is open on; errno or 0 (shared, on statusOf).
int describe(int fd, Kind& kind, uint64_t& size_bytes);
// Up to `size` bytes, through interrupted reads; 0 at the end, or -errno.
long readSome(int fd, char* buffer, size_t size);

// Opens what is at `path` (a device, a FIFO) to write to it in place, without truncating it. A
// FIFO that no program reads is -ENXIO at once. A descriptor or -errno.
int openInPlace(const std::filesystem::path& path);
// Creates a new file, only if nothing has that name (else -EEXIST). A descriptor or -errno.
int createNew(const std::filesystem::path& path);
// The old file's permissions on the new one, where the system keeps them with the file; a
// failure leaves it as made.
void keepOn(int fd, const OldFile& old);

// Writes the first bytes of `bytes`, as many as the system takes in one call, through
// interrupted writes: how many, or -errno.
long writeSome(int fd, std::string_view bytes);
// Writes all of `bytes`, through partial writes; errno or 0 (shared, on writeSome).
int writeAll(int fd, std::string_view bytes);
// Pushes what was written to the disk: the bytes only, or the file whole; errno or 0.
int syncData(int fd);
int syncFile(int fd);
// Closes `fd`; errno or 0 (an interrupted close has closed it all the same).
int closeDescriptor(int fd);
// A second descriptor of the same file, or -1.
int duplicate(int fd);

// Renames `from` over `to` in one step, durably; `old` is what `inspect` said of `to`. errno
// or 0.
int moveOver(const std::filesystem::path& from, const std::filesystem::path& to,
             const OldFile& old);
// Puts `from` in place as `to` unless something has that name (EEXIST); errno or 0.
int moveToNewName(const std::filesystem::path& from, const std::filesystem::path& to);
// Puts the written and synced file `fresh` (open as `fresh_fd`) in place of `to`, which is open as
// `current`; `current` becomes the descriptor to go on writing `to` with. errno or 0; on a
// failure `fresh` is gone, and `current` is still the old file's, or -1 where the system renames
// only closed files.
int putInPlace(int& current, int fresh_fd, const std::filesystem::path& fresh,
               const std::filesystem::path& to);
// Makes a rename in `folder` durable, where that is a step of its own; the rename has happened
// whatever this does.
void syncFolder(const std::filesystem::path& folder);
void removeFile(const std::filesystem::path& path);

int processId();

}  // namespace vexar::port::files::system
