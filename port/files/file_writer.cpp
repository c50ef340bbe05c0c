#include "port/files/file_writer.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "port/files/private/new_files.h"
#include "port/files/private/system_calls.h"

namespace vexar::port::files {

namespace fs = std::filesystem;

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
      const int copy = system::duplicate(fd);
      if (copy < 0) continue;
      lock.unlock();
      if (const int failure = system::syncData(copy)) {
        int expected = 0;
        error.compare_exchange_strong(expected, failure);
      }
      system::closeDescriptor(copy);
      lock.lock();
    }
  }
};

FileWriter::FileWriter(const fs::path& path, const WriterOptions& options)
    : path_(path), neverReplace_(options.neverReplace) {
  const system::PathInfo info = system::inspect(path_);
  if (info.kind == system::Kind::Folder) {
    fail(EISDIR);
    return;
  }
  if (info.kind == system::Kind::Fifo || info.kind == system::Kind::Device) {
    // A device, a FIFO, a socket or a terminal: written in place. A FIFO nobody reads is
    // refused at once rather than waited on.
    direct_ = true;
    writingTo_ = path_;
    fd_ = system::openInPlace(path_);
    if (fd_ < 0) {
      const int error = -fd_;
      fd_ = -1;
      if (error == ENXIO && info.kind == system::Kind::Fifo) {
        fail(ENXIO, "a FIFO that no program reads");
      } else {
        fail(error);
      }
    }
    return;
  }
  target_ = followLinks(path_);
  replacing_ = info.old.present;
  oldPermissions_ = info.old.permissions;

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
  } else {
    writingTo_ = target_;
    writingTo_ += options.partSuffix;
    fd_ = system::createNew(writingTo_);
  }
  if (fd_ < 0) {
    const int error = -fd_;
    fd_ = -1;
    if (options.partSuffix.empty()) {
      writingTo_.clear();  // the last name tried may be another writer's
      fail(error);
    } else {
      // Another run's keys, perhaps, cut short: they are the player's, and stay.
      done_ = true;  // nothing of ours to remove
      fail(error, error == EEXIST ? writingTo_.string() +
                                        " is there already (a recording cut short?): replay it or "
                                        "move it away"
                                  : std::string());
    }
    return;
  }
  // The new file replaces an old one: it takes the old one's permissions.
  system::keepOn(fd_, system::OldFile{replacing_, oldPermissions_});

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
  if (!direct_ && !done_ && !writingTo_.empty()) system::removeFile(writingTo_);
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
  system::closeDescriptor(fd_);
  fd_ = -1;
}

bool FileWriter::write(std::string_view bytes) {
  if (!ok() || fd_ < 0) return false;
  if (syncer_) {
    if (const int error = syncer_->error.load()) return fail(error);
  }
  if (const int error = system::writeAll(fd_, bytes)) return fail(error);
  if (syncer_) syncer_->dirty = true;
  return true;
}

bool FileWriter::rewrite(std::string_view text) {
  if (!ok() || fd_ < 0) return false;
  if (direct_) return write(text);
  fs::path fresh;
  const int fd = createHidden(target_, fresh);
  if (fd < 0) return fail(-fd);
  system::keepOn(fd, system::OldFile{replacing_, oldPermissions_});
  int error = system::writeAll(fd, text);
  if (error == 0) error = system::syncData(fd);
  if (error != 0) {
    system::closeDescriptor(fd);
    system::removeFile(fresh);
    return fail(error);
  }
  // The syncer does not copy the descriptor while it changes.
  std::unique_lock<std::mutex> lock;
  if (syncer_) lock = std::unique_lock(syncer_->mutex);
  error = system::putInPlace(fd_, fd, fresh, writingTo_);
  if (syncer_) syncer_->fd = fd_;
  return error == 0 || fail(error);
}

bool FileWriter::commit() {
  stopSyncer();
  if (!ok() || fd_ < 0) {
    closeFile();
    return false;
  }
  if (direct_) {
    // A device or a pipe may not sync; what matters is that every write reached it.
    const int error = system::closeDescriptor(fd_);
    fd_ = -1;
    done_ = true;
    return error == 0 || fail(error);
  }
  int error = system::syncFile(fd_);
  const int closed = system::closeDescriptor(fd_);
  fd_ = -1;
  if (error == 0) error = closed;
  if (error == 0) {
    error = neverReplace_ ? system::moveToNewName(writingTo_, target_)
                          : system::moveOver(writingTo_, target_,
                                             system::OldFile{replacing_, oldPermissions_});
  }
  if (error != 0) return fail(error);  // the destructor removes the new file
  done_ = true;
  system::syncFolder(folderOf(target_));
  return true;
}

void FileWriter::keepPart() {
  stopSyncer();
  if (fd_ >= 0) (void)system::syncFile(fd_);
  closeFile();
  done_ = true;
}

}  // namespace vexar::port::files
