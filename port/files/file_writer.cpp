#include "port/files/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "port/files/private/posix_calls.h"

namespace vexar::port::files {

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// A new file beside `target` under a hidden name of its own; returns its descriptor or -errno.
int createHidden(const fs::path& target, fs::path& name) {
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    name = folderOf(target) / ("." + target.filename().string() + ".new-" +
                               std::to_string(::getpid()) + "-" + std::to_string(attempt));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    error = errno;
  }
  return -error;
}

// Makes a rename in `folder` durable; the rename has happened whatever this says.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

// Pushes the written bytes to the disk every so often, off the game's thread: a sync can take
// tens of milliseconds on a busy disk, which the game loop must never wait for.
struct FileWriter::Syncer {
  std::mutex mutex;  // guards `fd` (rewrite() swaps it) and `stop`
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
      if (!dirty.exchange(false)) continue;
      // A copy of the descriptor, so that the writer can go on writing (and even swap its file)
      // while this one waits for the disk.
      const int copy = ::dup(fd);
      if (copy < 0) continue;
      lock.unlock();
      if (::fdatasync(copy) != 0) {
        int expected = 0;
        error.compare_exchange_strong(expected, errno);
      }
      ::close(copy);
      lock.lock();
    }
  }
};

namespace {

// Puts `from` in place as `to` unless something has that name (EEXIST): a link and an unlink,
// or on a file system without links a rename that refuses to replace.
int moveToNewName(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  const int linkError = errno;
  if (linkError == EEXIST) return EEXIST;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno == EINVAL || errno == ENOSYS ? linkError : errno;
}

}  // namespace

FileWriter::FileWriter(const fs::path& path, const WriterOptions& options)
    : path_(path), neverReplace_(options.neverReplace) {
  // The kernel follows the links to what the path names: /dev/stdout may lead to a pipe.
  struct stat info {};
  const bool exists = ::stat(path_.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    fail(EISDIR);
    return;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    // A device, a FIFO, a socket or a terminal: written in place. A FIFO nobody reads is
    // refused at once rather than waited on.
    direct_ = true;
    writingTo_ = path_;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
      if (errno == ENXIO && S_ISFIFO(info.st_mode)) {
        fail(ENXIO, "a FIFO that no program reads");
      } else {
        fail(errno);
      }
      return;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return;
  }
  target_ = followLinks(path_);
  replacing_ = exists;
  oldMode_ = static_cast<unsigned>(info.st_mode & 07777);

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
      writingTo_.clear();  // the last name tried may be another writer's
      fail(error);
      return;
    }
  } else {
    writingTo_ = target_;
    writingTo_ += options.partSuffix;
    fd_ = ::open(writingTo_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      const int error = errno;
      // Another run's keys, perhaps, cut short: they are the player's, and stay.
      done_ = true;  // nothing of ours to remove
      fail(error, error == EEXIST ? writingTo_.string() +
                                        " is there already (a recording cut short?): replay it or "
                                        "move it away"
                                  : std::string());
      return;
    }
  }
  // The new file replaces an old one: it takes the old one's permissions (a failure leaves it as
  // made, with the umask's).
  if (replacing_) (void)::fchmod(fd_, oldMode_);

  if (options.syncEvery.count() > 0) {
    syncer_ = std::make_unique<Syncer>();
    syncer_->fd = fd_;
    syncer_->thread =
        std::thread([syncer = syncer_.get(), every = options.syncEvery] { syncer->run(every); });
  }
}

FileWriter::~FileWriter() {
  stopSyncer();
  closeFile();
  if (!direct_ && !done_ && !writingTo_.empty()) ::unlink(writingTo_.c_str());
}

bool FileWriter::fail(int error_number, std::string reason) {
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
  if (const int error = syncer_->error.load()) fail(error);
  syncer_.reset();
}

void FileWriter::closeFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

bool FileWriter::write(std::string_view bytes) {
  if (!ok() || fd_ < 0) return false;
  if (syncer_) {
    if (const int error = syncer_->error.load()) return fail(error);
  }
  if (const int error = writeAll(fd_, bytes)) return fail(error);
  if (syncer_) syncer_->dirty = true;
  return true;
}

bool FileWriter::rewrite(std::string_view text) {
  if (!ok() || fd_ < 0) return false;
  if (direct_) return write(text);
  fs::path fresh;
  const int fd = createHidden(target_, fresh);
  if (fd < 0) return fail(-fd);
  int error = writeAll(fd, text);
  if (error == 0 && ::fdatasync(fd) != 0) error = errno;
  if (error == 0 && ::rename(fresh.c_str(), writingTo_.c_str()) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    ::unlink(fresh.c_str());
    return fail(error);
  }
  if (replacing_) (void)::fchmod(fd, oldMode_);
  if (syncer_) {
    std::lock_guard lock(syncer_->mutex);
    ::close(fd_);
    fd_ = syncer_->fd = fd;
  } else {
    ::close(fd_);
    fd_ = fd;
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
    // A device or a pipe may not sync; what matters is that every write reached it.
    const int result = ::close(fd_);
    fd_ = -1;
    done_ = true;
    return result == 0 || errno == EINTR || fail(errno);
  }
  int error = 0;
  if (::fsync(fd_) != 0) error = errno;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (error == 0 && closed != 0 && errno != EINTR) error = errno;
  if (error == 0) {
    if (neverReplace_) {
      error = moveToNewName(writingTo_, target_);
    } else if (::rename(writingTo_.c_str(), target_.c_str()) != 0) {
      error = errno;
    }
  }
  if (error != 0) return fail(error);  // the destructor removes the new file
  done_ = true;
  syncFolder(folderOf(target_));
  return true;
}

void FileWriter::keepPart() {
  stopSyncer();
  if (fd_ >= 0) (void)::fsync(fd_);
  closeFile();
  done_ = true;
}

}  // namespace vexar::port::files
