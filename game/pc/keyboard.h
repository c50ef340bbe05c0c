#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "game/pc/clock.h"
#include "game/pc/pc_key.h"

namespace vexar::pc {

// The keys the game knows.
namespace keys {
inline constexpr PcKey kEnter{"\r"};
inline constexpr PcKey kEscape{"\x1b"};
inline constexpr PcKey kSpace{" "};
inline constexpr PcKey kCursorUp{"\0H"};     // scan code 72
inline constexpr PcKey kCursorDown{"\0P"};   // scan code 80
inline constexpr PcKey kCursorLeft{"\0K"};   // scan code 75
inline constexpr PcKey kCursorRight{"\0M"};  // scan code 77
}  // namespace keys

// Told of every key that enters the type-ahead buffer (save states keep the keys of a run).
class KeyObserver {
 public:
  virtual ~KeyObserver() = default;
  virtual void keyEntered(const PcKey& key) = 0;
};

// The PC's type-ahead buffer: keys wait in arrival order until read; a key arriving when 15
// wait is dropped, as on the PC.
class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  explicit Keyboard(Clock& clock) : clock_(clock) {}

  // The game's operation: returns at once with "" or the oldest waiting key's text.
  std::string readKey();
  // How many reads the game has made; counted before the read's checkpoint, so a listener can
  // tell a read's checkpoint from the others (the pacer takes the host's keys there).
  uint64_t reads() const { return reads_; }

  // Backends and the script runner type keys here. Returns false when the key was dropped.
  bool press(const PcKey& key);
  std::size_t waiting() const { return buffer_.size(); }
  void clear() { buffer_.clear(); }

  // Save states: the keys waiting, oldest first, copied out and put back; and the one observer
  // told of every key pressed (nullptr: none).
  const std::deque<PcKey>& waitingKeys() const { return buffer_; }
  void restoreWaiting(const std::deque<PcKey>& keys) { buffer_ = keys; }
  void setObserver(KeyObserver* observer) { observer_ = observer; }

 private:
  Clock& clock_;
  uint64_t reads_ = 0;
  KeyObserver* observer_ = nullptr;
  std::deque<PcKey> buffer_;
};

}  // namespace vexar::pc
