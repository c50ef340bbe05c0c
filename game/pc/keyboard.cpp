/*
 * Queues typed keys and hands them to the game, one per read.
 */
#include "game/pc/keyboard.h"

namespace vexar::pc {

std::string Keyboard::readKey() {
  ++reads_;
  // Comes before the empty test, so a key pressed during the checkpoint can be returned by this
  // read.
  clock_.checkpoint();
  clock_.spend(clock_.costs().keyPoll_ns);
  if (buffer_.empty()) return {};
  const PcKey key = buffer_.front();
  buffer_.pop_front();
  return key.text();
}

bool Keyboard::press(const PcKey& key) {
  if (buffer_.size() >= kCapacity) return false;
  buffer_.push_back(key);
  if (observer_ != nullptr) observer_->keyEntered(key);
  return true;
}

}  // namespace vexar::pc
