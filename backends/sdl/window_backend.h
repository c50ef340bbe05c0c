#pragma once

// The window backend: the emulated PC's screen, speaker and keyboard on the host, in real time.
//
// Everything happens at the clock's checkpoints, on the game's thread (the audio callback
// aside): keys are fed, the screen is presented, and game time is held in step with wall time by
// sleeping while game time is ahead. See README.md in this folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/pc/backend.h"
#include "backends/sdl/audio_output.h"
#include "port/realtime/pacing_policy.h"
#include "port/realtime/typematic.h"
#include "backends/sdl/video.h"
#include "backends/sdl/window.h"
#include "game/pc/tone_synth.h"

namespace vexar::platform::sdl {

class WindowBackend final : public Backend {
 public:
  explicit WindowBackend(const WindowOptions& options);
  ~WindowBackend() override;

  void attach(Machine& machine) override;
  void finish() override;
  void onCheckpoint() override {
    if (gate_.due(machine_->clock.now_ns())) service();
  }

  // For --stats. The longest present gap counts only while the screen kept changing: a screen
  // that stands still for a minute is not presented for a minute, and that is no gap.
  WindowStats stats() const override;

 private:
  void service();
  void pumpEvents();
  void handleEvent(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleText(const char* text);
  void typeKey(const std::string& key);
  void maybePresent(int64_t wall_ns);
  bool presentWaiting() const;
  int64_t untilPresentAllowed_ns(int64_t wall_ns) const;
  void sleepUntilDue(int64_t game_ns);
  void togglePause();
  void holdWhilePaused();
  void rebase(int64_t game_ns);
  void takeScreenshot();
  void printDetails() const;

  WindowOptions options_;
  Video video_;
  ToneSynth synth_{static_cast<double>(AudioOutput::kRate_hz)};
  std::unique_ptr<AudioOutput> audio_;  // none with --mute
  Machine* machine_ = nullptr;
  PacingLimits limits_;
  CheckpointGate gate_;
  Typematic typematic_;

  int64_t origin_ns_ = 0;  // game time = wall time - origin
  int64_t lastPump_ns_ = 0;
  bool started_ = false;  // the first checkpoint has been serviced
  bool paused_ = false;
  int pendingTextKey_ = -1;  // the scan code whose text input is awaited

  uint64_t presentedVersion_ = UINT64_MAX;
  int64_t lastPresent_ns_ = INT64_MIN / 2;
  std::optional<int64_t> changeSeen_ns_;  // the first unpresented change was seen then
  int64_t presents_ = 0;
  int64_t longestPresentGap_ns_ = 0;
  int64_t longestPresentWait_ns_ = 0;
  int64_t rebases_ = 0;
};

}  // namespace vexar::platform::sdl
