#pragma once

// A message shown over the picture for a while (the path of a screenshot just taken), timed in
// wall time: the caller passes its own clock's "now", so the message goes when the player has
// had time to read it, whether or not the game is paused.

#include <cstdint>
#include <string>

namespace vexar::port {

class TimedMessage {
 public:
  static constexpr int64_t kShownFor_ns = 2'000'000'000;

  // Shows `text` from `now_ns` for `shownFor_ns`, in place of any message before it.
  void show(std::string text, int64_t now_ns, int64_t shownFor_ns = kShownFor_ns) {
    text_ = std::move(text);
    until_ns_ = now_ns + shownFor_ns;
  }
  void hide() {
    text_.clear();
    until_ns_ = 0;
  }
  bool isShown(int64_t now_ns) const { return !text_.empty() && now_ns < until_ns_; }
  // When it goes: a pacer that sleeps should wake then to present the picture without it.
  int64_t until_ns() const { return until_ns_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int64_t until_ns_ = 0;
};

}  // namespace vexar::port
