#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "game/pc/clock.h"

namespace vexar::pc {

// What readKey returns for the keys the game knows. A key with a character is that one
// character; a key without one (the cursor keys) is code 0 followed by its scan code.
namespace keys {
inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kSpace = " ";
inline const std::string kCursorUp = std::string("\0H", 2);     // scan code 72
inline const std::string kCursorDown = std::string("\0P", 2);   // scan code 80
inline const std::string kCursorLeft = std::string("\0K", 2);   // scan code 75
inline const std::string kCursorRight = std::string("\0M", 2);  // scan code 77
}  // namespace keys

// Told of every key that enters the type-ahead buffer (save states keep the keys of a run).
class KeyObserver {
 public:
  virtual ~KeyObserver() = default;
  virtual void keyEntered(const std::string& key) = 0;
};

// The PC's type-ahead buffer: keys wait in arrival order until read; a key arriving when 15
// wait is dropped, as on the PC.
class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  explicit Keyboard(Clock& clock) : clock_(clock) {}

  // The game's operation: returns at once with "" or the oldest waiting key.
  std::string readKey();
  // How many reads the game has made; counted before the read's checkpoint, so a listener can
  // tell a read's checkpoint from the others (the pacer takes the host's keys there).
  uint64_t reads() const { return reads_; }

  // Backends and the script runner type keys here. Returns false when the key was dropped.
  bool press(const std::string& key);
  std::size_t waiting() const { return buffer_.size(); }
  void clear() { buffer_.clear(); }

  // Save states: the keys waiting, oldest first, copied out and put back; and the one observer
  // told of every key pressed (nullptr: none).
  const std::deque<std::string>& waitingKeys() const { return buffer_; }
  void restoreWaiting(const std::deque<std::string>& keys) { buffer_ = keys; }
  void setObserver(KeyObserver* observer) { observer_ = observer; }

 private:
  Clock& clock_;
  uint64_t reads_ = 0;
  KeyObserver* observer_ = nullptr;
  std::deque<std::string> buffer_;
};

}  // namespace vexar::pc
