#pragma once

// The web backend: the emulated PC's screen, speaker and keyboard in a browser page.
//
// The game's loops block, as on the PC; in the browser they must not. The build uses
// Emscripten's Asyncify, so the one place where this backend waits, emscripten_sleep() in the
// pacer's wait, unwinds the whole game to the browser and rewinds it when the timer fires: the
// game's code stays as it is. The pacer (port/realtime/pacer.h) does the real-time work at the
// clock's checkpoints, as in the window; this is its host: the page's clock, the page's events
// (queued by its handlers while the game sleeps), the canvas and the sound queue. See README.md
// here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/pc/backend.h"
#include "game/pc/screen.h"
#include "game/pc/tone_synth.h"
#include "port/realtime/pacer.h"
#include "port/session/session_keys.h"
#include "port/sound/voice_filter.h"

namespace vexar::pc::web {

class WebBackend final : public Backend,
                         public port::HostClock,
                         public port::PacerOutput,
                         public session::SessionHost {
 public:
  // Sound follows game time this far behind: the page's timers are coarse (a sleep asked for
  // 1 ms may take 4) and its main thread may be held up by layout or garbage collection, so the
  // sound output keeps this much queued before it plays.
  static constexpr int64_t kAudioLatency_ns = 50'000'000;
  // Samples rendered at a time, at least: fewer and the messages to the audio thread cost more
  // than the sound.
  static constexpr std::size_t kMinAudioBlock = 256;
  static constexpr std::size_t kMaxAudioBlock = 4096;
  // The wave's height: as the window's at full volume.
  static constexpr double kAmplitude = 0.25;
  // A sample no louder than this is silence, as the sound output counts it (sound_output.js):
  // between tones the band-limited wave settles to 0.
  static constexpr float kSilence = 1e-6F;
  // The page paints at most once per display refresh.
  static constexpr int64_t kRefreshPeriod_ns = 16'666'667;
  // While the sound output plays, no sleep is longer than half its latency, so that its queue is
  // fed before it runs dry.
  static constexpr int kFeedEvery_ms = static_cast<int>(kAudioLatency_ns / 2 / 1'000'000);
  static constexpr int kStandWait_ms = 20;  // the browser test's stand looks for its end

  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // The session keys (F5, F9, F8) and the Save / Load page's loads, told of every checkpoint
  // after the pacer; set before attach.
  void setSessionControls(session::SessionControls* controls) { sessionControls_ = controls; }
  // A shared run watched: game time at `speed` x the page's clock, and the player's keys not
  // typed (the run's own are); set before attach.
  void watchRun(double speed) {
    speed_ = speed;
    typeHostKeys_ = false;
  }

  void attach(Pc& pc) override;
  void finish() override;
  // The pacer's work, then the session keys' (a restore unwinds from here, never from inside
  // the pacer).
  void onCheckpoint() override {
    // The browser test's stand: the game stands still in the checkpoint of one keyboard read,
    // before the read takes a key, until the test lets it go on.
    const uint64_t reads = pc_->keyboard.reads();
    if (reads != readsSeen_ && reads == standAtRead_) standAtRead();
    readsSeen_ = reads;
    pacer_->checkpoint();
    if (sessionControls_ != nullptr) {
      // Slow motion helps the run at every moment it is on.
      if (speedPercent_ != 100) sessionControls_->practiceUsed({.slowMotion = true});
      sessionControls_->checkpoint();
    }
    if (everyCheckpoint_) everyCheckpoint_();
  }
  // Told of every checkpoint after the pacer and the session keys: practice and the scores.
  void setEveryCheckpoint(std::function<void()> watcher) { everyCheckpoint_ = std::move(watcher); }
  // Slow motion ([play] speed_percent): the game at this percentage of real time, 25-100.
  void setSpeedPercent(int percent);
  // F7: while paused, the game runs on to its next frame (its next present) and is paused
  // again; the run is assisted. Done when the game next wakes, as the page's keys are.
  void advanceFrame() { frameAdvanceWanted_ = true; }
  WindowStats stats() const override;

  // The page's events, from its handlers. They run only while the game sleeps, so they are
  // queued and handed to the pacer when the sleep ends.
  void keyDown(port::PhysicalKey physical, const PcKey& key) { events_.push_back({physical, key}); }
  void keyUp(port::PhysicalKey physical) { events_.push_back({physical, std::nullopt}); }
  void releaseKeys() { releaseWanted_ = true; }
  // F5, F9 or F8 went down or up.
  void sessionKey(session::SessionKey key, bool down) { sessionEvents_.push_back({key, down}); }
  // What holds the game as the page's hold says (page_hooks.h): the pacer's hold follows it.
  void setPageHold(const port::HoldState& hold) { pageHold_ = hold; }
  // The port menu's Quit: the run ends at the next checkpoint, as ESC in the game's menu ends it.
  void quit() { quitWanted_ = true; }

  int64_t gameTime_ns() const { return pc_ ? pc_->clock.now_ns() : 0; }
  // The browser test's probe (test_probe.cpp): the PC keyboard's reads so far (a read counts
  // from the start of its checkpoint) and the keys in its buffer; a stand in the checkpoint of
  // read `read` (0: none; a new one ends the stand the game is in).
  uint64_t keyboardReads() const { return pc_ ? pc_->keyboard.reads() : 0; }
  std::size_t keysWaiting() const { return pc_ ? pc_->keyboard.waiting() : 0; }
  void standAt(uint64_t read) { standAtRead_ = read; }
  bool standing() const { return standing_; }
  int64_t rebases() const { return pacer_ ? pacer_->stats().rebases : 0; }
  // Times the game gave the page its thread (each a browser timer that wakes it again).
  int64_t sleeps() const { return sleeps_; }

  // The backend the page's handlers reach (the one attached), or nullptr.
  static WebBackend* active() { return active_; }

 private:
  struct PageEvent {
    port::PhysicalKey physical;
    std::optional<PcKey> key;  // the game key typed by a key going down; nothing: it came up
  };

  // port::HostClock
  int64_t now_ns() override;
  void waitForEvents(int timeout_ms) override;
  // session::SessionHost (waitForEvents above too)
  int64_t hostNow_ns() override { return now_ns(); }
  void presentNow() override;
  void timeJumped(bool silent) override;
  void showMessage(const std::string& text, int64_t shownFor_ns) override;
  // port::PacerOutput
  void present(const Screen::Pixels& pixels) override;
  int64_t refreshPeriod_ns() const override { return kRefreshPeriod_ns; }
  void followSound(const port::SoundTimeline& timeline) override;

  void takeEvents();
  void followPageHold();
  void standAtRead();

  static WebBackend* active_;

  Pc* pc_ = nullptr;
  std::optional<port::Pacer> pacer_;
  std::vector<PageEvent> events_;
  bool releaseWanted_ = false;
  bool frameAdvanceWanted_ = false;
  std::function<void()> everyCheckpoint_;
  session::SessionControls* sessionControls_ = nullptr;
  int speedPercent_ = 100;
  struct SessionEvent {
    session::SessionKey key;
    bool down = false;
  };
  std::vector<SessionEvent> sessionEvents_;
  bool soundHeld_ = false;  // a rewind stands: silent
  port::HoldState pageHold_;
  uint64_t readsSeen_ = 0;
  uint64_t standAtRead_ = 0;
  bool standing_ = false;
  bool quitWanted_ = false;
  double speed_ = 1.0;
  bool typeHostKeys_ = true;
  int64_t sleeps_ = 0;

  double audioRate_hz_ = 0.0;  // 0: no sound output
  std::optional<ToneSynth> synth_;
  std::optional<port::VoiceFilter> voiceFilter_;  // after the synth: the chosen voice
  bool audioStarted_ = false;
  bool soundSilent_ = false;
  std::array<float, kMaxAudioBlock> audioBlock_{};
};

}  // namespace vexar::pc::web
