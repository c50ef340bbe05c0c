#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace vexar::app {

// Writes a played game as a script (--record): for every key the game received, an `until` for
// its game time and the key itself; at the end, an `until` for the time the run ended. Played
// back headless or with --replay, the script gives the same frames, state and tones, because
// game time, the checkpoints and the random source are the same in every run.
class KeyRecorder {
 public:
  // Opens the file; returns the reason when it cannot be written.
  std::optional<std::string> open(const std::string& path);

  // A key has entered the type-ahead buffer at the checkpoint of game time `time_ns`.
  void keyReceived(const std::string& key, int64_t time_ns);

  // The run ended at `time_ns`: the window was closed there, or (`gameEnded`) the game ended by
  // itself. Returns the reason when the file could not be written whole.
  std::optional<std::string> finish(int64_t time_ns, bool gameEnded);

  // The run never started (no window): closes the file and removes it.
  void discard();

  const std::string& path() const { return path_; }

 private:
  void writeLine(const std::string& line);

  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;
  int64_t lastTime_ns_ = 0;
  bool failed_ = false;
};

// The script line that puts `key` into the buffer: `key p`, `key ENTER`, or `type "\x09"` for
// what has no name.
std::string keyCommand(const std::string& key);

// `until time >= T within W` (or `>` for `after`): T to the nanosecond; W covers the time since
// the last line.
std::string untilTimeCommand(int64_t time_ns, int64_t since_ns, bool after = false);

}  // namespace vexar::app
