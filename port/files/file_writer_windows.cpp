// file_writer.h on Windows, with the C runtime's descriptors (so errno and its messages read as
// on Linux) and MoveFileExW, which replaces a file in one step where rename() refuses to.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "port/files/file_writer.h"

namespace vexar::port::files {

namespace fs = std::filesystem;

namespace {

// The errno closest to a Windows error, for a message worded as the C runtime's are.
int errnoOf(DWORD windows_error) {
  // Any error not listed becomes EIO, so a failed move cannot turn into 0 and pass for success.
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
    default:
      return EIO;
  }
}

fs::path followLinks(fs::path path) {
  // The cap ends a loop of links that point at each other; after 40 hops the path reached so far
  // is returned. A path that does not exist is not a link, so it comes back unchanged.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)) || error) break;
    const fs::path link = fs::read_symlink(path, error);
    if (error) break;
    // A relative link counts from the folder that holds it: a link C:\a\run leading to ..\b\run
    // gives C:\a\..\b\run.
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // _write returns an int, so a piece is held to 1 GiB for its count to fit; 2.5 GiB goes out as
    // 1, 1 and 0.5.
    const unsigned int chunk = bytes.size() > (1U << 30) ? (1U << 30) : unsigned(bytes.size());
    const int written = ::_write(fd, bytes.data(), chunk);
    if (written < 0) return errno;
    // Taking no bytes without an error counts as a full disk, or the loop would never end.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(size_t(written));
  }
  return 0;
}

fs::path folderOf(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

int createHidden(const fs::path& target, fs::path& name) {
  int error = EEXIST;
  // Only a name already taken moves on to the next number; another error ends the search at once.
  // After 100 taken names the result is -EEXIST. `name` is left at the last one tried even on
  // failure, so the caller must not treat it as its own.
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    name = folderOf(target) / ("." + target.filename().string() + ".new-" +
                               std::to_string(::_getpid()) + "-" + std::to_string(attempt));
    const int fd = ::_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0) return fd;
    error = errno;
  }
  return -error;
}

// CON, NUL, COM1 and the other names Windows keeps for devices, in any folder and with any
// extension ("nul.txt" is the null device too); a stat of them does not always say so.
bool isDeviceName(const fs::path& path) {
  std::string stem = path.stem().string();
  for (char& c : stem) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  // Only a digit from 1 to 9 makes a port: "com1.log" has the stem COM1 and matches, while COM0
  // and COM10 are ordinary files.
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

bool moveOver(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// The errno of a move that failed; a name already taken is EEXIST, as on Linux.
int moveError() {
  // Must run straight after the failed move, before another system call can replace the last
  // error.
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : errnoOf(error);
}

}  // namespace

// Flushes written bytes from its own thread, so that write() does not wait for the disk. `mutex`
// guards `fd` and `stop`; `dirty` and `error` are atomic because write() uses them without the
// lock.
struct FileWriter::Syncer {
  std::mutex mutex;
  std::condition_variable wake;
  int fd = -1;
  bool stop = false;
  std::atomic<bool> dirty{false};
  std::atomic<int> error{0};
  std::thread thread;

  void run(std::chrono::milliseconds every) {
    std::unique_lock lock(mutex);
    while (!stop) {
      wake.wait_for(lock, every, [&] { return stop; });
      // The flag is cleared before the flush, so a write that lands meanwhile sets it again and
      // gets the next round. After `stop` wakes the wait, this still gives waiting bytes a last
      // flush before the loop ends.
      if (!dirty.exchange(false)) continue;
      // The copy stays valid while the lock is released, even if rewrite() closes the original.
      const int copy = ::_dup(fd);
      if (copy < 0) continue;
      lock.unlock();
      if (::_commit(copy) != 0) {
        int expected = 0;
        // Only the first failure is kept. errno belongs to this thread, so the writer can learn of
        // it only through `error`.
        error.compare_exchange_strong(expected, errno);
      }
      ::_close(copy);
      lock.lock();
    }
  }
};

FileWriter::FileWriter(const fs::path& path, const WriterOptions& options)
    : path_(path), neverReplace_(options.neverReplace) {
  struct _stat64 info {};
  const bool exists = ::_wstat64(path_.c_str(), &info) == 0;
  if (exists && (info.st_mode & _S_IFMT) == _S_IFDIR) {
    fail(EISDIR);
    return;
  }
  if ((exists && (info.st_mode & _S_IFMT) != _S_IFREG) || isDeviceName(path_)) {
    direct_ = true;  // NUL, CON: written in place
    writingTo_ = path_;
    fd_ = ::_wopen(path_.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (fd_ < 0) fail(errno);
    return;
  }
  target_ = followLinks(path_);
  replacing_ = exists;
  if (options.createFolder) {
    std::error_code folder_error;
    fs::create_directories(folderOf(target_), folder_error);
    if (folder_error) {
      fail(folder_error.value());
      return;
    }
  }
  if (options.partSuffix.empty()) {
    fd_ = createHidden(target_, writingTo_);
    if (fd_ < 0) {
      const int error = -fd_;
      fd_ = -1;
      // The last name tried may be another writer's file; with the name empty the destructor
      // removes nothing.
      writingTo_.clear();
      fail(error);
      return;
    }
  } else {
    writingTo_ = target_;
    writingTo_ += options.partSuffix;
    fd_ = ::_wopen(writingTo_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
    if (fd_ < 0) {
      const int error = errno;
      // The part file found there is not this writer's, and this keeps the destructor from
      // deleting it.
      done_ = true;
      fail(error, error == EEXIST ? writingTo_.string() +
                                        " is there already (a recording cut short?): replay it or "
                                        "move it away"
                                  : std::string());
      return;
    }
  }
  if (options.syncEvery.count() > 0) {
    syncer_ = std::make_unique<Syncer>();
    // Set before the thread starts, so no lock is needed yet. The thread holds a plain pointer to
    // the Syncer, which is why stopSyncer() joins it before freeing it.
    syncer_->fd = fd_;
    syncer_->thread =
        std::thread([syncer = syncer_.get(), every = options.syncEvery] { syncer->run(every); });
  }
}

FileWriter::~FileWriter() {
  // The thread stops and the descriptor closes before the removal, since Windows will not delete a
  // file the C runtime holds open.
  stopSyncer();
  closeFile();
  if (!direct_ && !done_ && !writingTo_.empty()) ::_wunlink(writingTo_.c_str());
}

bool FileWriter::fail(int error_number, std::string reason) {
  // The first failure wins, so later ones cannot hide the cause. The result is false throughout,
  // which lets callers write `return fail(...)`.
  if (error_ != 0) return false;
  error_ = error_number != 0 ? error_number : EIO;
  reason_ = reason.empty() ? std::string(std::strerror(error_)) : std::move(reason);
  return false;
}

void FileWriter::stopSyncer() {
  if (!syncer_) return;
  {
    std::lock_guard lock(syncer_->mutex);
    syncer_->stop = true;
  }
  syncer_->wake.notify_all();
  syncer_->thread.join();
  // A flush that failed in the background becomes the writer's own failure here, so commit() has
  // to call this before it checks ok().
  if (const int error = syncer_->error.load()) fail(error);
  syncer_.reset();
}

void FileWriter::closeFile() {
  if (fd_ < 0) return;
  ::_close(fd_);
  fd_ = -1;
}

bool FileWriter::write(std::string_view bytes) {
  if (!ok() || fd_ < 0) return false;
  if (syncer_) {
    if (const int error = syncer_->error.load()) return fail(error);
  }
  if (const int error = writeAll(fd_, bytes)) return fail(error);
  // Set after the bytes are written; set earlier, the syncer could clear it and flush before they
  // arrived.
  if (syncer_) syncer_->dirty = true;
  return true;
}

bool FileWriter::rewrite(std::string_view text) {
  if (!ok() || fd_ < 0) return false;
  if (direct_) return write(text);
  // Windows cannot rename over a file that is open: the old descriptor closes first.
  fs::path fresh;
  // While the current file holds the name ending in -0, this one gets -1, or the next free number.
  const int fd = createHidden(target_, fresh);
  if (fd < 0) return fail(-fd);
  int error = writeAll(fd, text);
  if (error == 0 && ::_commit(fd) != 0) error = errno;
  ::_close(fd);
  if (error != 0) {
    ::_wunlink(fresh.c_str());
    return fail(error);
  }
  if (syncer_) {
    // The syncer copies `fd` under this lock, so it cannot pick up a number that is closed or
    // already reused.
    std::lock_guard lock(syncer_->mutex);
    ::_close(fd_);
    fd_ = syncer_->fd = -1;
  } else {
    closeFile();
  }
  // The fresh file goes over the unfinished one, not over `target_`; the user's old file stays
  // untouched until commit().
  if (!moveOver(fresh, writingTo_)) {
    ::_wunlink(fresh.c_str());
    return fail(errnoOf(GetLastError()));
  }
  // Opened for appending, so that later write() calls continue after `text` instead of overwriting
  // it from the start.
  const int reopened =
      ::_wopen(writingTo_.c_str(), _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT);
  if (reopened < 0) return fail(errno);
  if (syncer_) {
    std::lock_guard lock(syncer_->mutex);
    fd_ = syncer_->fd = reopened;
  } else {
    fd_ = reopened;
  }
  return true;
}

bool FileWriter::commit() {
  stopSyncer();
  if (!ok() || fd_ < 0) {
    closeFile();
    return false;
  }
  if (direct_) {
    const int result = ::_close(fd_);
    fd_ = -1;
    done_ = true;
    return result == 0 || fail(errno);
  }
  int error = 0;
  if (::_commit(fd_) != 0) error = errno;
  // The descriptor closes even when the flush failed, but the flush's error is the one reported.
  if (::_close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error != 0) return fail(error);
  const bool moved =
      neverReplace_ ? MoveFileExW(writingTo_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH) != 0
                    : moveOver(writingTo_, target_);
  if (!moved) return fail(moveError());
  done_ = true;
  return true;
}

void FileWriter::keepPart() {
  stopSyncer();
  if (fd_ >= 0) (void)::_commit(fd_);
  closeFile();
  // Tells the destructor to leave the file, whether or not the flush above worked.
  done_ = true;
}

}  // namespace vexar::port::files
