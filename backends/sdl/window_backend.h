#pragma once

// The window backend: the emulated PC's screen, speaker and keyboard on the host, in real time.
//
// The pacer (port/realtime/pacer.h) does the real-time work at the clock's checkpoints; this is
// its host: SDL's clock and event wait, the window and the audio device. Everything happens on
// the game's thread, the audio callback aside. See README.md in this folder.

#include <memory>
#include <optional>
#include <string>

#include "backends/sdl/audio_output.h"
#include "backends/sdl/gamepad.h"
#include "backends/sdl/key_translation.h"
#include "backends/sdl/port_overlay.h"
#include "backends/sdl/video.h"
#include "backends/sdl/window.h"
#include "game/pc/backend.h"
#include "game/pc/tone_synth.h"
#include "port/menu/practice_view.h"
#include "port/realtime/pacer.h"
#include "port/session/session_keys.h"

namespace vexar::pc::sdl {

class WindowBackend final : public Backend,
                            public port::HostClock,
                            public port::PacerOutput,
                            private session::SessionHost {
 public:
  explicit WindowBackend(const WindowOptions& options);
  ~WindowBackend() override;

  void attach(Pc& pc) override;
  void finish() override;
  // The pacer's work, then the session keys' (a restore unwinds from here, never from inside
  // the pacer).
  void onCheckpoint() override {
    pacer_->checkpoint();
    if (options_.everyCheckpoint) options_.everyCheckpoint();
    if (options_.sessionControls != nullptr) {
      // Slow motion helps the run at every moment it is on.
      if (speedPercent_ != 100) options_.sessionControls->practiceUsed({.slowMotion = true});
      options_.sessionControls->checkpoint();
    }
  }

  // For --stats.
  WindowStats stats() const override;
  void sayBeforeClosing(const std::string& text) override;

 private:
  // port::HostClock (and session::SessionHost's wait)
  int64_t now_ns() override { return wallNow_ns(); }
  void waitForEvents(int timeout_ms) override;
  // session::SessionHost
  int64_t hostNow_ns() override { return wallNow_ns(); }
  void presentNow() override;
  void timeJumped(bool silent) override;
  void showMessage(const std::string& text, int64_t shownFor_ns) override;
  // port::PacerOutput
  // The picture with the port's overlay (the menu, "Paused", a message, a save's picture) laid
  // over it.
  void present(const Screen::Pixels& pixels) override {
    video_.present(overlay_->compose(pixels), overlay_->inset());
  }
  int64_t refreshPeriod_ns() const override { return video_.refreshPeriod_ns(); }
  void followSound(const port::SoundTimeline& timeline) override;
  void holdChanged(const port::HoldState& state) override;

  void openDevices();
  void restOrWakeSound(int64_t game_ns);
  PortMenuTargets menuTargets();
  // After anything that may have opened, closed or changed the menu: the game is held while it
  // is open, and the overlay drawn again.
  void menuChanged();
  // Draws the overlay again when something changed or a message went; presents it if it did.
  void refreshOverlay();
  // Asks the program for the practice view; true when it changed.
  bool practiceChanged();
  void setGameSpeed(int percent);
  void advanceFrame();
  void setSound(int volume_percent, bool mute);
  void setVoice(port::Voice voice);
  void handleEvent(const SDL_Event& event);
  // The player closed the window (or chose Quit VEXAR): the run stops here.
  [[noreturn]] void closeByPlayer();
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void menuKeyDown(const SDL_KeyboardEvent& key);
  port::input::ControlContext controlContext() const;
  void handleText(const char* text);
  // The title says what the game waits for (Pause, a pad) and, while the credits play, that F1
  // opens the port menu.
  void updateTitle();
  // The mouse cursor shows in the window while it moves, and never in fullscreen.
  void updateCursor(int64_t now_ns);
  void takeScreenshot();
  void printDetails() const;

  WindowOptions options_;
  Video video_;
  ToneSynth synth_{static_cast<double>(AudioOutput::kRate_hz)};
  std::unique_ptr<AudioOutput> audio_;  // from the first present on; none with --mute
  Pc* pc_ = nullptr;
  std::optional<port::Pacer> pacer_;
  std::optional<port::PhysicalKey> pendingTextKey_;  // the key whose text input is awaited
  // The player's controls, and the key whose text is not typed (a bound key's, or a host
  // repeat's: the typematic makes the repeats).
  port::input::ControlsConfig controls_;
  SdlKeyNames keyNames_;
  std::optional<GamepadInput> gamepad_;  // from the first present on, as the audio device
  bool devicesOpen_ = false;
  std::optional<port::PhysicalKey> swallowedTextKey_;
  // The port menu and the overlay plane; the game is held while the menu is open.
  std::optional<PortOverlay> overlay_;
  // The pause the title and the overlay tell of, and whether they tell what it waits for.
  port::Pause shownPause_ = port::Pause::None;
  bool shownWait_ = false;
  bool shownAway_ = false;  // held while the player looks away (hidden, or unfocused)
  bool overlayStale_ = false;
  port::PracticeView practice_;
  int speedPercent_ = 100;
  bool quitWanted_ = false;  // Quit VEXAR: ends the run as a close does, once the menu is done
  bool soundHeld_ = false;   // rewinding: the sound is silent until F8 is released
  // The sound device's rest in the quiet menu: the game time of the last key or pad button.
  int64_t lastInput_ns_ = 0;
  // When SDL's events were last taken (host time).
  int64_t lastLook_ns_ = 0;
  // What the title says: the held game's "paused: ...", else while the credits play that F1
  // opens the port menu.
  std::string titlePaused_;
  bool titleCredits_ = false;
  std::string pausedTitle_;       // what the title says while the game is held: "paused: ..."
  int64_t lastMouseMove_ns_ = 0;  // host time
  bool cursorShown_ = true;
  bool closedByPlayer_ = false;
};

}  // namespace vexar::pc::sdl
