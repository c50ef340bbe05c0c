#include "app/recorder.h"

#include <cerrno>
#include <cstring>

#include "app/quoted_text.h"
#include "app/tokens.h"
#include "game/pc/keyboard.h"

namespace vexar::app {

std::string keyCommand(const std::string& key) {
  namespace keys = platform::keys;
  if (key == keys::kEnter) return "key ENTER";
  if (key == keys::kEscape) return "key ESC";
  if (key == keys::kSpace) return "key SPACE";
  if (key == keys::kCursorUp) return "key UP";
  if (key == keys::kCursorDown) return "key DOWN";
  if (key == keys::kCursorLeft) return "key LEFT";
  if (key == keys::kCursorRight) return "key RIGHT";
  // `#` would start a comment and `"` a text: those go by `type`, as does every key without a
  // printable character.
  if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7F && key[0] != '#' && key[0] != '"') {
    return "key " + key;
  }
  return "type " + quoteText(key);
}

std::string untilTimeCommand(int64_t time_ns, int64_t since_ns, bool after) {
  // The wait starts at the previous line's time; a minute more than the gap is ample.
  const int64_t gap_ns = time_ns > since_ns ? time_ns - since_ns : 0;
  const int64_t within_s = gap_ns / 1'000'000'000 + 60;
  return std::string("until time ") + (after ? ">" : ">=") + " " + formatSeconds(time_ns, 9) +
         " within " + std::to_string(within_s);
}

std::optional<std::string> KeyRecorder::open(const std::string& path) {
  errno = 0;
  std::FILE* raw = std::fopen(path.c_str(), "w");
  if (raw == nullptr) return std::string(std::strerror(errno));
  file_.reset(raw);
  path_ = path;
  writeLine("# Recorded by vexar. Play it back with  vexar --replay FILE  or");
  writeLine("# vexar --headless --script FILE: the same keys at the same game times.");
  return std::nullopt;
}

void KeyRecorder::keyReceived(const std::string& key, int64_t time_ns) {
  writeLine(untilTimeCommand(time_ns, lastTime_ns_));
  writeLine(keyCommand(key));
  lastTime_ns_ = time_ns;
}

std::optional<std::string> KeyRecorder::finish(int64_t time_ns, bool gameEnded) {
  if (!file_) return std::string("the file is not open");
  if (gameEnded) {
    // The replay's game ends by itself at the same checkpoint, before this can hold; were it to
    // go on instead, the replay has drifted from the recording, and the `until` fails.
    writeLine("# The game ended by itself here (ESC in the menu).");
    writeLine(untilTimeCommand(time_ns, lastTime_ns_, true));
  } else {
    // The window was closed: the replay runs to that time, so it shows the last key's effects.
    writeLine(untilTimeCommand(time_ns, lastTime_ns_));
  }
  const bool closed = std::fclose(file_.release()) == 0;
  if (failed_ || !closed) return std::string(std::strerror(errno != 0 ? errno : EIO));
  return std::nullopt;
}

void KeyRecorder::discard() {
  if (!file_) return;
  file_.reset();
  std::remove(path_.c_str());
}

void KeyRecorder::writeLine(const std::string& line) {
  if (!file_ || failed_) return;
  // Flushed line by line: a run that ends abruptly still leaves its keys on disk.
  if (std::fputs(line.c_str(), file_.get()) < 0 || std::fputc('\n', file_.get()) < 0 ||
      std::fflush(file_.get()) != 0) {
    failed_ = true;
  }
}

}  // namespace vexar::app
