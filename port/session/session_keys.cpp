#include "port/session/session_keys.h"

#include <algorithm>
#include <utility>

#include "game/pc/platform_error.h"

namespace vexar::session {

namespace {

// The host's events are awaited this long at a time while the rewind stands at its oldest
// moment: only F8's release ends that.
constexpr int kHoldWait_ms = 50;
// "Rewinding" stays as long as F8 is held.
constexpr int64_t kWhileHeld_ns = 3'600'000'000'000;

int millisecondsUntil(int64_t wait_ns) { return static_cast<int>((wait_ns + 999'999) / 1'000'000); }

}  // namespace

SessionKeys::SessionKeys(Session& session) : session_(session) { session.addObserver(this); }

void SessionKeys::keyDown(SessionKey key) {
  switch (key) {
    case SessionKey::QuickSave:
      saveAsked_ = true;
      break;
    case SessionKey::QuickLoad:
      loadAsked_ = true;
      break;
    case SessionKey::Rewind:
      rewindHeld_ = true;
      break;
  }
}

void SessionKeys::keyUp(SessionKey key) {
  if (key == SessionKey::Rewind) rewindHeld_ = false;
}

void SessionKeys::load(std::shared_ptr<const SaveState> state, std::string message) {
  stateAsked_ = std::move(state);
  stateMessage_ = std::move(message);
}

void SessionKeys::checkpoint() {
  if (host_ == nullptr) return;
  if (saveAsked_) {
    saveAsked_ = false;
    session_.quickSave();
    message("Saved");
  }
  if (stateAsked_) {
    std::shared_ptr<const SaveState> state = std::exchange(stateAsked_, nullptr);
    afterRestore_ = std::exchange(stateMessage_, {});
    session_.restore(std::move(state));  // lands in restored(), at the saved checkpoint
  }
  if (loadAsked_) {
    loadAsked_ = false;
    afterRestore_ = "Loaded";
    if (!session_.quickLoad()) {  // else it lands in restored()
      afterRestore_.clear();
      message("No quick save yet: F5 saves");
    }
  }
  if (rewindHeld_) {
    rewindStep();
  } else if (rewinding_) {
    stopRewinding();
  }
  if (everyCheckpoint_) everyCheckpoint_(*host_);
}

void SessionKeys::rewindStep() {
  if (!rewinding_) {
    rewinding_ = true;
    nextStep_ns_ = host_->hostNow_ns();
    message("Rewinding", kWhileHeld_ns);
  }
  // The game stands at the picture of the last step until the next one is due; F8 may come up
  // meanwhile.
  for (;;) {
    if (!rewindHeld_) {
      stopRewinding();
      return;
    }
    const int64_t now_ns = host_->hostNow_ns();
    if (now_ns >= nextStep_ns_) {
      // A step that came late is not made up for by a burst of steps.
      nextStep_ns_ = std::max(nextStep_ns_ + kRewindHostStep_ns, now_ns);
      break;
    }
    host_->waitForEvents(millisecondsUntil(nextStep_ns_ - now_ns));
  }
  afterRestore_.clear();
  if (session_.rewind(kRewindStep_ns)) return;  // never: a rewind lands in restored()
  // As far back as the history goes: the game stands here until F8 is released.
  message("Rewound as far as it goes", kWhileHeld_ns);
  while (rewindHeld_) host_->waitForEvents(kHoldWait_ms);
  stopRewinding();
}

void SessionKeys::stopRewinding() {
  rewinding_ = false;
  // The game stood still while the host's clock went on, and the sound was silent: both take
  // up from here.
  host_->timeJumped(false);
  message({}, 0);
}

void SessionKeys::restored() {
  if (host_ == nullptr) return;
  host_->timeJumped(rewinding_);
  host_->presentNow();
  if (!afterRestore_.empty()) message(std::exchange(afterRestore_, {}));
}

void SessionKeys::message(const std::string& text, int64_t shownFor_ns) {
  host_->showMessage(text, shownFor_ns);
}

std::shared_ptr<const SaveState> SessionKeys::stateToSave() {
  try {
    return session_.save();
  } catch (const pc::PlatformError&) {
    return nullptr;  // the game has not begun
  }
}

std::string SessionKeys::quickSaveNow() {
  try {
    session_.quickSave();
  } catch (const pc::PlatformError&) {
    return "Nothing to save yet";
  }
  return "Saved: F9 or Quick load goes back here";
}

Result<void> SessionKeys::quickLoadNow() {
  std::shared_ptr<const SaveState> state = session_.quickSaved();
  if (!state) return Failure{"No quick save yet"};
  load(std::move(state), "Loaded");
  return {};
}

}  // namespace vexar::session
