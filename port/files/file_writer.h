#pragma once

// A file written a piece at a time and put in place only when it is whole: for outputs too large
// to hold in memory (a WAV), for those that must reach the disk as they are made (a recording),
// and for every other file the player makes.
//
// A path that names a regular file, or nothing yet, is written to a new file in the same folder
// and renamed over it by commit(): until then, and whenever a step fails, the old file is as it
// was. A path that names something else (a device such as /dev/null or /dev/full, a FIFO, a
// terminal) is opened and written directly, without truncating it: a rename would put a plain
// file in the device's place. A folder at the path is refused ("Is a directory").
//
// Every failure keeps the errno of the call that failed, so the reason printed is the system's
// ("No space left on device"), not a later call's.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vexar::port::files {

struct WriterOptions {
  // Create the folder of the path when it is missing (the player's own folders); else a missing
  // folder is a failure ("No such file or directory"), as for any output a command line names.
  bool createFolder = false;
  // The new file's name while it is written. Empty: a hidden name of its own beside the path
  // (".NAME.new-PID-N"), removed on failure. Else the path with this suffix ("run.vxs.part"), so
  // that a player finds it after a crash; it is created only if nothing has that name yet.
  std::string partSuffix;
  // Never put the new file over one that is there: commit() fails with EEXIST instead (a
  // screenshot named by the time of day takes the next free name).
  bool neverReplace = false;
  // Push what was written to the disk this often, from a thread of the writer's own, so that a
  // power loss keeps everything older than that; zero: only at commit().
  std::chrono::milliseconds syncEvery{0};
};

class FileWriter {
 public:
  // Opens `path` for writing (see above). Whether it worked: ok(), else reason().
  explicit FileWriter(const std::filesystem::path& path, const WriterOptions& options = {});
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  // A writer left without commit() removes its new file (the old file stays as it was); one
  // written directly is closed as it is.
  ~FileWriter();

  // True while nothing has failed.
  bool ok() const { return error_ == 0; }
  // The system's reason for the first failure ("No space left on device"), or for a failure of
  // this writer's own making ("run.vxs.part is there already ..."); empty while ok().
  const std::string& reason() const { return reason_; }
  // The errno of the first failure, or 0.
  int errorNumber() const { return error_; }

  // True when the path is written directly (a device, a FIFO, a terminal): nothing is renamed.
  bool direct() const { return direct_; }
  const std::filesystem::path& path() const { return path_; }
  // Where the bytes go until commit(): the new file, or the path itself when direct.
  const std::filesystem::path& writingTo() const { return writingTo_; }

  // Appends `bytes`, straight to the system (no buffer of ours: a killed process leaves them in
  // the file). False once anything has failed.
  bool write(std::string_view bytes);
  // Replaces what was written so far with `text`, again without a moment when the new file is
  // neither: another new file renamed over it. A direct output cannot be taken back: `text` is
  // appended.
  bool rewrite(std::string_view text);
  // Flushes to the disk and renames the new file over the path (a direct output is flushed and
  // closed). False, with the reason, when a step fails; then the old file is intact and the new
  // one gone.
  bool commit();
  // Closes and leaves the new file where it is, under writingTo(): what a run that could not
  // finish keeps of its recording.
  void keepPart();

 private:
  struct Syncer;
  bool fail(int error_number, std::string reason = {});
  void stopSyncer();
  void closeFile();

  std::filesystem::path path_;       // as given, for messages
  std::filesystem::path target_;     // the file renamed over: the path through its links
  std::filesystem::path writingTo_;  // the new file, or the path when direct
  int fd_ = -1;
  bool direct_ = false;
  bool replacing_ = false;       // a regular file is there: the new one takes its permissions
  unsigned oldPermissions_ = 0;  // its mode on POSIX, its attributes on Windows
  bool neverReplace_ = false;
  bool done_ = false;  // committed or kept: nothing to remove
  int error_ = 0;
  std::string reason_;
  std::unique_ptr<Syncer> syncer_;
};

}  // namespace vexar::port::files
