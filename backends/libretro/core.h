#pragma once

// The game as a libretro core: one emulated PC, its game and its session, driven a frame at a
// time by the frontend. See README.md here for the map.
//
// The game's routines block, as on the PC, and the frontend calls retro_run once a frame and
// wants it back. So the game runs on a thread of its own, and the two threads hand the one
// turn back and forth: retro_run gives the game the turn, and the game gives it back at the
// first checkpoint of the clock at or after the frame's end. Only one of them runs at a time;
// neither ever spins. While the game stands at that checkpoint the frontend's thread reads it
// (its picture, its sound, its scene) and types the frame's keys into it.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "backends/libretro/libretro_api.h"
#include "backends/libretro/state_bytes.h"
#include "game/flow/game.h"
#include "game/pc/pc.h"
#include "port/display/palette.h"
#include "port/input/game_controls.h"
#include "port/input/stick.h"
#include "port/realtime/pacer.h"
#include "port/realtime/typematic.h"
#include "port/session/session.h"
#include "port/sound/timeline_sound.h"
#include "port/sound/voice.h"

namespace vexar::libretro {

// What the frontend gave: its callbacks (any may be missing) and its log.
struct Frontend {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audioBatch = nullptr;
  retro_input_poll_t inputPoll = nullptr;
  retro_input_state_t inputState = nullptr;
  retro_log_printf_t log = nullptr;

  // One line to the frontend's log (stderr without one).
  void say(retro_log_level level, const std::string& text) const;
};

// The core options, as the frontend's menu has them (core_options.h reads them).
struct CoreSettings {
  port::PaletteRgb palette{};
  port::Voice voice = port::Voice::Clean;
  bool cursorWalk = true;
  int deadZone_percent = port::input::ControlsConfig::kDefaultDeadZone_percent;
};

class Core final : public pc::ClockListener,
                   public port::HostClock,
                   public port::PacerOutput,
                   public session::SessionObserver {
 public:
  static constexpr int kWidth = pc::Screen::kWidth;
  static constexpr int kHeight = pc::Screen::kHeight;
  static constexpr double kFramesPerSecond = 60.0;
  static constexpr int kSamplesPerFrame = port::TimelineSound::kRate_hz / 60;

  // Starts the game on its thread and lets it run to its first checkpoint.
  Core(const Frontend& frontend, const CoreSettings& settings);
  // Stops the game thread and waits for it: nothing of the game runs after.
  ~Core() override;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // One frame: the frontend's input, the game up to the frame's end, the picture and the sound.
  void runFrame();
  // From the next frame on (the palette at once).
  void apply(const CoreSettings& settings);
  // A key of the frontend's keyboard: queued, typed at the next frame. Any thread.
  void keyboardEvent(bool down, unsigned keycode, uint32_t character);

  // Save states (state_bytes.h): false with a line in the log when there is none to give or take.
  bool serialize(std::span<uint8_t> out);
  bool unserialize(std::span<const uint8_t> bytes);

  // For the tests and the log: the game's time, its scene, its state hash.
  int64_t gameTime_ns() const { return pc_.clock.now_ns(); }
  bool ended() const { return ended_; }

  // pc::ClockListener: every checkpoint of the game, on the game's thread.
  void onCheckpoint() override;
  // port::HostClock: the pacer's clock is the frontend's frames (see README.md).
  int64_t now_ns() override { return host_ns_; }
  void waitForEvents(int timeout_ms) override;
  // port::PacerOutput
  void present(const pc::Screen::Pixels& pixels) override;
  int64_t refreshPeriod_ns() const override { return kRefreshPeriod_ns; }
  void followSound(const port::SoundTimeline& /*timeline*/) override {}
  // session::SessionObserver
  void restored() override;

 private:
  static constexpr int64_t kRefreshPeriod_ns = 16'666'667;
  enum class Turn { Frontend, Game };
  struct KeyEvent {
    bool down = false;
    unsigned keycode = 0;
    uint32_t character = 0;
  };

  void gameThread();
  // The frontend's thread: gives the game the turn and waits until it is back.
  void resumeGame();
  // The game's thread: gives the turn back and waits for it (throws RunStopped when the core
  // goes away, or a restore when one was asked for).
  void handOver();

  void readInput();
  void pressButton(port::input::PadButton button, int hostKey);
  void type(int hostKey, const pc::PcKey& key);
  void release(int hostKey);
  void padButtons(uint32_t held);
  void stick(int16_t x, int16_t y);
  void keyboardKeys();
  void showPicture();
  void playSound();
  void paint(const pc::Screen::Pixels& pixels);
  // `text` to the frontend's log the first time only: `told` keeps that it was said.
  void sayOnce(bool& told, retro_log_level level, const char* text);

  const Frontend& frontend_;
  CoreSettings settings_;
  port::input::ControlsConfig controls_;

  pc::Pc pc_;
  Game game_{pc_};
  session::Session session_{game_};
  std::unique_ptr<port::Pacer> pacer_;
  port::Typematic typematic_;
  port::TimelineSound sound_;

  // The turn, and the game thread.
  std::mutex turnLock_;
  std::condition_variable turnChanged_;
  Turn turn_ = Turn::Frontend;
  bool stopping_ = false;
  bool ended_ = false;  // the game ended (ESC in the menu, or a fault): its thread is done
  std::shared_ptr<const session::SaveState> restore_;  // for the game thread, at its turn
  std::thread thread_;

  // The frame: where it ends in samples and game time; the pacer's clock.
  int64_t frameEnd_samples_ = 0;
  int64_t frameEnd_ns_ = 0;
  int64_t host_ns_ = 0;

  // Input as held at the last frame.
  uint32_t padHeld_ = 0;
  port::input::Stick stick_{port::input::ControlsConfig::kDefaultDeadZone_percent};
  std::mutex keyboardLock_;
  std::vector<KeyEvent> keyboard_;
  // The keyboard's keys held (their typematic host keys): a frontend's own repeats of a held
  // key come as more key-downs, and the PC's typematic repeats it instead.
  std::vector<int> keysHeld_;
  std::vector<pc::PcKey> typedThisFrame_;

  // The picture: the pixels last presented, and them in the palette.
  pc::Screen::Pixels shown_{};
  std::vector<uint32_t> frame_;
  bool framePainted_ = false;
  bool canDupe_ = false;
  bool toldEnded_ = false;
  bool toldNoVideo_ = false;
  bool toldNoSound_ = false;
  bool toldNoPad_ = false;
  std::vector<int16_t> mono_;
  std::vector<int16_t> stereo_;
};

}  // namespace vexar::libretro
