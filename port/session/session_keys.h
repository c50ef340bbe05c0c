#pragma once

// The window's session keys: F5 quick save, F9 quick load, F8 held rewinds, and the loads the
// Save / Load page asks for. The window hands its key presses here and calls checkpoint() at
// every checkpoint, after its pacer; everything is carried out there, on the game's thread, so a
// restore unwinds the game from a checkpoint and never from inside the pacer's work.
//
// Rewinding: while F8 is held the game does not run on. Every kRewindHostStep_ns of the host's
// clock it goes back kRewindStep_ns of game time (about four times real time), shows the picture
// as it was there, and waits for the next step taking the host's events, F8's release among
// them. When F8 comes up the game goes on from where the rewind stands. At the oldest moment
// kept it stands there until F8 is released.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/pc/result.h"
#include "port/session/session.h"

namespace vexar::session {

enum class SessionKey { QuickSave, QuickLoad, Rewind };

// What the window gives the session keys: its clock and events, its picture, its pacer and its
// sound, and its message plane.
class SessionHost {
 public:
  virtual ~SessionHost() = default;
  // The host's monotonic clock.
  virtual int64_t hostNow_ns() = 0;
  // Waits up to `timeout_ms` and handles the host's events (the session keys' own come back
  // through SessionControls::keyDown / keyUp).
  virtual void waitForEvents(int timeout_ms) = 0;
  // The picture as the game has it now, shown at once.
  virtual void presentNow() = 0;
  // Game time jumped (a restore), or stood still while the host's clock went on (a rewind's
  // waits): the pacer takes game time up from here without catching up, and the sound starts
  // again from the speaker's timeline at the game's time, silent while `silent`.
  virtual void timeJumped(bool silent) = 0;
  // A short message over the picture for `shownFor_ns`; an empty text takes it away.
  virtual void showMessage(const std::string& text, int64_t shownFor_ns) = 0;
};

// What the window calls. Abstract so that the window, a module loaded at run time, reaches the
// program's session through this object alone.
class SessionControls {
 public:
  virtual ~SessionControls() = default;
  // Once, before the game's first checkpoint.
  virtual void attach(SessionHost& host) = 0;
  // From the window's event handler: the key went down or up (a host's repeats are not told).
  virtual void keyDown(SessionKey key) = 0;
  virtual void keyUp(SessionKey key) = 0;
  // Every key is up (the window lost the focus).
  virtual void releaseKeys() = 0;
  // At every checkpoint, after the pacer: carries out what was asked for.
  virtual void checkpoint() = 0;
  // Slow motion is on, or the game was advanced by a frame (`used`): the run is assisted.
  virtual void practiceUsed(const Assists& used) = 0;
};

class SessionKeys final : public SessionControls, public SessionObserver {
 public:
  // Game time one rewind step goes back, and the host's time between two steps.
  static constexpr int64_t kRewindStep_ns = 67'000'000;
  static constexpr int64_t kRewindHostStep_ns = kRewindStep_ns / 4;
  // How long "Saved", "Loaded" and the like stay over the picture.
  static constexpr int64_t kMessage_ns = 1'500'000'000;

  // Observes `session` from now on.
  explicit SessionKeys(Session& session);

  void attach(SessionHost& host) override { host_ = &host; }
  void keyDown(SessionKey key) override;
  void keyUp(SessionKey key) override;
  void releaseKeys() override { rewindHeld_ = false; }
  void checkpoint() override;
  void practiceUsed(const Assists& used) override { session_.markAssisted(used); }

  // The Save / Load page: the game goes back to `state` at the next checkpoint, and `message`
  // shows once it is there.
  void load(std::shared_ptr<const SaveState> state, std::string message);
  // The state to keep in a slot now; nothing before the game has begun.
  std::shared_ptr<const SaveState> stateToSave();
  // The page's Quick save and Quick load, for every host: the save returns the menu's status
  // line; the load goes ahead at the next checkpoint, or fails with the status line's reason.
  std::string quickSaveNow();
  Result<void> quickLoadNow();

  // Called at every checkpoint after the keys' own work (the verified scores watch the run).
  void setEveryCheckpoint(std::function<void(SessionHost&)> watcher) {
    everyCheckpoint_ = std::move(watcher);
  }

  bool rewinding() const { return rewinding_; }
  Session& session() const { return session_; }

  void restored() override;

 private:
  void rewindStep();
  void stopRewinding();
  void message(const std::string& text, int64_t shownFor_ns = kMessage_ns);

  Session& session_;
  SessionHost* host_ = nullptr;
  std::function<void(SessionHost&)> everyCheckpoint_;

  bool saveAsked_ = false;
  bool loadAsked_ = false;
  std::shared_ptr<const SaveState> stateAsked_;
  std::string stateMessage_;
  bool rewindHeld_ = false;

  bool rewinding_ = false;
  int64_t nextStep_ns_ = 0;   // host time of the next rewind step
  std::string afterRestore_;  // the message once a restore has landed
};

}  // namespace vexar::session
