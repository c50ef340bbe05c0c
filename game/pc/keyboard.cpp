#include "game/pc/keyboard.h"

#include "game/pc/platform_error.h"

namespace vexar::pc {

std::string Keyboard::readKey() {
  ++reads_;
  clock_.checkpoint();
  clock_.spend(clock_.costs().keyPoll_ns);
  if (buffer_.empty()) return {};
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  return key;
}

bool Keyboard::press(const std::string& key) {
  const bool valid = (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0');
  if (!valid) throw PlatformError("press: a key is one character or code 0 + scan code");
  if (buffer_.size() >= kCapacity) return false;
  buffer_.push_back(key);
  if (observer_ != nullptr) observer_->keyEntered(key);
  return true;
}

}  // namespace vexar::pc
