#pragma once

// The web backend: the emulated PC's screen, speaker and keyboard in a browser page.
//
// The game's loops block, as on the PC; in the browser they must not. The build uses
// Emscripten's Asyncify, so the one place where this backend waits, emscripten_sleep() at a
// clock checkpoint, unwinds the whole game to the browser and rewinds it when the timer fires:
// the game's code stays as it is. Everything happens at the checkpoints, as in the window: the
// keys the page saw are typed, the screen is presented, sound is rendered, and game time is held
// in step with the page's clock by sleeping while game time is ahead. See README.md here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/pc/backend.h"
#include "game/pc/screen.h"
#include "port/realtime/pacing_policy.h"
#include "port/realtime/typematic.h"
#include "game/pc/tone_synth.h"

namespace vexar::platform::web {

class WebBackend final : public Backend {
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
  // Presents at most this often: the page paints at most once per display refresh anyway.
  static constexpr int64_t kPresentPeriod_ns = 16'000'000;
  // The page gets the thread back at least this often even when the game is behind, so that it
  // paints and hears its keys.
  static constexpr int64_t kMaxBusy_ns = 50'000'000;

  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void attach(Machine& machine) override;
  void finish() override;
  void onCheckpoint() override {
    if (gate_.due(machine_->clock.now_ns())) service();
  }
  WindowStats stats() const override;

  // The page's events, from its handlers. They run only while the game sleeps, so they are
  // queued and taken at the next serviced checkpoint, like the window's pumped events.
  void keyDown(int hostKey, const std::string& key) { events_.push_back({hostKey, key, true}); }
  void keyUp(int hostKey) { events_.push_back({hostKey, {}, false}); }
  void releaseKeys() { releaseWanted_ = true; }
  void togglePause() { pauseToggles_ += 1; }
  void setHidden(bool hidden) { hidden_ = hidden; }

  int64_t gameTime_ns() const { return machine_ ? machine_->clock.now_ns() : 0; }
  int64_t rebases() const { return rebases_; }

  // The backend the page's handlers reach (the one attached), or nullptr.
  static WebBackend* active() { return active_; }

 private:
  struct PageEvent {
    int hostKey = 0;
    std::string key;  // the game key typed, for a key going down
    bool down = false;
  };

  void service();
  void takeEvents();
  void typeKey(const std::string& key);
  void sleepUntilDue(int64_t game_ns);
  void yieldToPage(int milliseconds);
  void holdWhileStopped();
  void rebase(int64_t game_ns);
  bool presentWaiting() const;
  int64_t untilPresentAllowed_ns(int64_t wall_ns) const;
  void maybePresent(int64_t wall_ns);
  void feedAudio(int64_t wall_ns);

  static WebBackend* active_;

  Machine* machine_ = nullptr;
  PacingLimits limits_;
  CheckpointGate gate_;
  Typematic typematic_;
  std::vector<PageEvent> events_;
  bool releaseWanted_ = false;
  int pauseToggles_ = 0;
  bool paused_ = false;
  bool hidden_ = false;

  int64_t origin_ns_ = 0;  // game time = page time - origin
  int64_t lastYield_ns_ = 0;
  int64_t rebases_ = 0;

  std::array<uint8_t, Screen::kWidth * Screen::kHeight * 4> rgba_{};
  uint64_t presentedVersion_ = UINT64_MAX;
  int64_t lastPresent_ns_ = INT64_MIN / 2;
  int64_t presents_ = 0;
  int64_t longestPresentGap_ns_ = 0;

  double audioRate_hz_ = 0.0;  // 0: no sound output
  std::optional<ToneSynth> synth_;
  bool audioStarted_ = false;
  std::array<float, kMaxAudioBlock> audioBlock_{};
};

}  // namespace vexar::platform::web
