#include "backends/libretro/core.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/pc/keyboard.h"
#include "game/pc/platform_error.h"
#include "port/input/control_context.h"
#include "port/input/pad_buttons.h"
#include "port/session/save_file.h"
#include "port/session/state_hash.h"

namespace vexar::libretro {

namespace input = port::input;
using input::PadButton;

namespace {

// The RetroPad's buttons as the port names a pad's (SDL's layout, by place: the RetroPad's B is
// the button at the bottom, SDL's A).
struct RetroButton {
  unsigned id;
  PadButton button;
};
constexpr std::array<RetroButton, 16> kRetroButtons = {{
    {RETRO_DEVICE_ID_JOYPAD_B, PadButton::A},
    {RETRO_DEVICE_ID_JOYPAD_Y, PadButton::X},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, PadButton::Back},
    {RETRO_DEVICE_ID_JOYPAD_START, PadButton::Start},
    {RETRO_DEVICE_ID_JOYPAD_UP, PadButton::DPadUp},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, PadButton::DPadDown},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, PadButton::DPadLeft},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, PadButton::DPadRight},
    {RETRO_DEVICE_ID_JOYPAD_A, PadButton::B},
    {RETRO_DEVICE_ID_JOYPAD_X, PadButton::Y},
    {RETRO_DEVICE_ID_JOYPAD_L, PadButton::LeftShoulder},
    {RETRO_DEVICE_ID_JOYPAD_R, PadButton::RightShoulder},
    {RETRO_DEVICE_ID_JOYPAD_L2, PadButton::LeftTrigger},
    {RETRO_DEVICE_ID_JOYPAD_R2, PadButton::RightTrigger},
    {RETRO_DEVICE_ID_JOYPAD_L3, PadButton::LeftStick},
    {RETRO_DEVICE_ID_JOYPAD_R3, PadButton::RightStick},
}};

// The typematic tells held keys apart by a host key: the pad's buttons by their RetroPad id, the
// stick apart from them, the keyboard's keys by their key code above both.
constexpr int kPadHostKey = 1 << 20;
constexpr int kStickHostKey = kPadHostKey + 64;
constexpr int kCharacterHostKey = 1 << 24;
// More than a keyboard holds down at once (a state keeps as many).
constexpr std::size_t kMostKeysHeld = 32;

// The PC key a key of the frontend's keyboard types, if any.
std::optional<pc::PcKey> keyboardKey(unsigned keycode, uint32_t character,
                                     const input::ControlsConfig& controls,
                                     input::ControlContext context) {
  namespace keys = pc::keys;
  switch (keycode) {
    case RETROK_RETURN:
    case RETROK_KP_ENTER:
      return keys::kEnter;
    case RETROK_ESCAPE:
      return keys::kEscape;
    case RETROK_UP:
      return keys::kCursorUp;
    case RETROK_DOWN:
      return keys::kCursorDown;
    case RETROK_LEFT:
      return input::withCursorWalk(controls, keys::kCursorLeft, context);
    case RETROK_RIGHT:
      return input::withCursorWalk(controls, keys::kCursorRight, context);
    default:
      break;
  }
  // Letters in their case, digits, SPACE and the rest of what the PC's keyboard typed.
  if (character >= 0x20 && character < 0x7F) return pc::PcKey::typing(static_cast<char>(character));
  return std::nullopt;
}

}  // namespace

void Frontend::say(retro_log_level level, const std::string& text) const {
  if (log != nullptr) {
    log(level, "[VEXAR] %s\n", text.c_str());
  } else {
    std::fprintf(stderr, "vexar_libretro: %s\n", text.c_str());
  }
}

void Core::sayOnce(bool& told, retro_log_level level, const char* text) {
  if (!told) frontend_.say(level, text);
  told = true;
}

// --- The two threads ---

Core::Core(const Frontend& frontend, const CoreSettings& settings)
    : frontend_(frontend),
      settings_(settings),
      sound_(settings.voice),
      frame_(static_cast<std::size_t>(kWidth) * kHeight, 0) {
  controls_.cursorWalk = settings.cursorWalk;
  controls_.deadZone_percent = settings.deadZone_percent;
  stick_.setDeadZone(settings.deadZone_percent);
  // The pacer types no keys of its own here: the frame's keys are typed where the game stands
  // when the frame begins, and their repeats come from this core's typematic.
  pacer_ = std::make_unique<port::Pacer>(pc_, *this, *this);
  pc_.speaker.forgetSettledTones(true);  // the sound is rendered as it goes
  session_.setListener(this);
  session_.addObserver(this);
  bool dupe = false;
  if (frontend_.environment != nullptr &&
      frontend_.environment(RETRO_ENVIRONMENT_GET_CAN_DUPE, &dupe)) {
    canDupe_ = dupe;
  }
  thread_ = std::thread([this] { gameThread(); });
  resumeGame();  // to the game's first checkpoint, where the first frame finds it
}

Core::~Core() {
  {
    std::unique_lock lock(turnLock_);
    stopping_ = true;
  }
  if (!ended_) resumeGame();  // the game unwinds from its checkpoint and its thread ends
  thread_.join();
  pc_.clock.setListener(nullptr);
}

void Core::gameThread() {
  {
    std::unique_lock lock(turnLock_);
    turnChanged_.wait(lock, [this] { return turn_ == Turn::Game; });
  }
  std::string fault;
  try {
    session_.run();
  } catch (const pc::RunStopped&) {
  } catch (const std::exception& error) {
    fault = error.what();
  } catch (...) {
    fault = "an unknown exception";
  }
  if (!fault.empty()) frontend_.say(RETRO_LOG_ERROR, "the game stopped: " + fault);
  std::unique_lock lock(turnLock_);
  ended_ = true;
  turn_ = Turn::Frontend;
  turnChanged_.notify_all();
}

void Core::resumeGame() {
  std::unique_lock lock(turnLock_);
  if (ended_) return;
  turn_ = Turn::Game;
  turnChanged_.notify_all();
  turnChanged_.wait(lock, [this] { return turn_ == Turn::Frontend; });
}

void Core::handOver() {
  std::shared_ptr<const session::SaveState> restore;
  {
    std::unique_lock lock(turnLock_);
    turn_ = Turn::Frontend;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return turn_ == Turn::Game; });
    if (stopping_) throw pc::RunStopped{};
    restore = std::move(restore_);
  }
  // Unwinds the game to the session's trampoline, which replays to the state and comes back
  // here at its checkpoint.
  if (restore) session_.restore(std::move(restore));
}

void Core::onCheckpoint() {
  // The first checkpoint at or after the frame's end ends the frame; an operation that spans
  // several frames' ends leaves the game standing here for each of them.
  while (pc_.clock.now_ns() >= frameEnd_ns_) handOver();
  const int64_t now_ns = pc_.clock.now_ns();
  while (std::optional<pc::PcKey> repeat = typematic_.nextRepeat(now_ns)) {
    pacer_->keyTyped(*repeat);
  }
  pacer_->checkpoint();
}

void Core::waitForEvents(int timeout_ms) {
  // The pacer waits for the host's clock to reach game time: here that clock is the frames'
  // own, and it moves by the wait at once. The game gives the frontend its turn only at a
  // frame's end (onCheckpoint), so the frames, not these waits, keep it in time.
  if (timeout_ms > 0) host_ns_ += static_cast<int64_t>(timeout_ms) * 1'000'000;
}

// --- A frame ---

void Core::runFrame() {
  readInput();
  frameEnd_samples_ += kSamplesPerFrame;
  frameEnd_ns_ = port::TimelineSound::timeOfSample(frameEnd_samples_);
  resumeGame();
  showPicture();
  playSound();
  if (ended_ && !toldEnded_) {
    toldEnded_ = true;
    if (frontend_.environment != nullptr) {
      frontend_.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    }
  }
}

void Core::apply(const CoreSettings& settings) {
  const bool repaint = settings.palette != settings_.palette;
  settings_ = settings;
  controls_.cursorWalk = settings.cursorWalk;
  if (controls_.deadZone_percent != settings.deadZone_percent) {
    controls_.deadZone_percent = settings.deadZone_percent;
    stick_.setDeadZone(settings.deadZone_percent);
  }
  sound_.setVoice(settings.voice);
  if (repaint) paint(shown_);
}

// --- Input ---

void Core::readInput() {
  typedThisFrame_.clear();
  if (ended_) return;
  const bool pad = frontend_.inputPoll != nullptr && frontend_.inputState != nullptr;
  if (pad) frontend_.inputPoll();
  // The keyboard first (with the keys the poll may just have brought): a key that the frontend
  // also plays as a RetroPad button (RetroArch's Enter is Start, its cursor keys the D-pad)
  // types once.
  keyboardKeys();
  if (!pad) {
    sayOnce(toldNoPad_, RETRO_LOG_WARN, "the frontend gave no input callbacks: no pad");
    return;
  }
  uint32_t held = 0;
  for (const RetroButton& button : kRetroButtons) {
    if (frontend_.inputState(0, RETRO_DEVICE_JOYPAD, 0, button.id) != 0) held |= 1u << button.id;
  }
  padButtons(held);
  stick(frontend_.inputState(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                             RETRO_DEVICE_ID_ANALOG_X),
        frontend_.inputState(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                             RETRO_DEVICE_ID_ANALOG_Y));
}

void Core::keyboardEvent(bool down, unsigned keycode, uint32_t character) {
  std::lock_guard lock(keyboardLock_);
  // A frontend that is not read for a long while (its menu is open) does not pile keys up.
  if (keyboard_.size() < 256) keyboard_.push_back(KeyEvent{down, keycode, character});
}

void Core::keyboardKeys() {
  std::vector<KeyEvent> events;
  {
    std::lock_guard lock(keyboardLock_);
    events.swap(keyboard_);
  }
  const input::ControlContext context = input::contextOf(game_.scene);
  for (const KeyEvent& event : events) {
    const int hostKey = event.keycode != RETROK_UNKNOWN
                            ? kCharacterHostKey + static_cast<int>(event.keycode)
                            : kCharacterHostKey * 2 + static_cast<int>(event.character & 0xFFFF);
    const auto held = std::find(keysHeld_.begin(), keysHeld_.end(), hostKey);
    if (!event.down) {
      if (held != keysHeld_.end()) keysHeld_.erase(held);
      release(hostKey);
      continue;
    }
    if (held != keysHeld_.end()) continue;  // the frontend's repeat
    if (keysHeld_.size() < kMostKeysHeld) keysHeld_.push_back(hostKey);
    const std::optional<pc::PcKey> key =
        keyboardKey(event.keycode, event.character, controls_, context);
    if (key) type(hostKey, *key);
  }
}

void Core::padButtons(uint32_t held) {
  const uint32_t changed = held ^ padHeld_;
  padHeld_ = held;
  for (const RetroButton& button : kRetroButtons) {
    const uint32_t bit = 1u << button.id;
    if ((changed & bit) == 0) continue;
    const int hostKey = kPadHostKey + static_cast<int>(button.id);
    if ((held & bit) != 0) {
      pressButton(button.button, hostKey);
    } else {
      release(hostKey);
    }
  }
}

void Core::stick(int16_t x, int16_t y) {
  const std::optional<PadButton> before = stick_.held();
  if (!stick_.move(x, y)) return;
  if (before) release(kStickHostKey);
  if (const std::optional<PadButton> now = stick_.held()) pressButton(*now, kStickHostKey);
}

void Core::pressButton(PadButton button, int hostKey) {
  const std::optional<pc::PcKey> key =
      input::padGameKeyWithoutPortMenu(controls_, button, input::contextOf(game_.scene));
  if (!key) return;
  // The same key from the keyboard in this frame: one press of the player's, told twice.
  if (std::find(typedThisFrame_.begin(), typedThisFrame_.end(), *key) != typedThisFrame_.end()) {
    return;
  }
  type(hostKey, *key);
}

void Core::type(int hostKey, const pc::PcKey& key) {
  // The game stands at the checkpoint where the last frame ended: the key is typed there, at
  // that game time, and repeats from there while it is held.
  typedThisFrame_.push_back(key);
  pacer_->keyTyped(key);
  typematic_.keyDown(port::PhysicalKey{hostKey}, key, pc_.clock.now_ns());
}

void Core::release(int hostKey) { typematic_.keyUp(port::PhysicalKey{hostKey}); }

// --- Picture and sound ---

void Core::present(const pc::Screen::Pixels& pixels) {
  shown_ = pixels;
  paint(pixels);
}

void Core::paint(const pc::Screen::Pixels& pixels) {
  for (std::size_t i = 0; i < frame_.size(); ++i) frame_[i] = settings_.palette[pixels[i] & 3];
  framePainted_ = true;
}

void Core::showPicture() {
  if (frontend_.video == nullptr) {
    sayOnce(toldNoVideo_, RETRO_LOG_ERROR, "the frontend gave no video callback");
    return;
  }
  constexpr std::size_t kPitch = sizeof(uint32_t) * kWidth;
  if (framePainted_ || !canDupe_) {
    frontend_.video(frame_.data(), kWidth, kHeight, kPitch);
  } else {
    frontend_.video(nullptr, kWidth, kHeight, kPitch);  // the picture did not change
  }
  framePainted_ = false;
}

void Core::playSound() {
  // The sound lags the picture by a frame: by then every tone that starts in the frame has
  // started, and none can be taken back (the game stops the sound only from its own time on).
  const int64_t until = std::max<int64_t>(0, frameEnd_samples_ - kSamplesPerFrame);
  const auto count = static_cast<std::size_t>(std::max<int64_t>(0, until - sound_.samplesDone()));
  if (count == 0) return;
  mono_.resize(count);
  sound_.render(pc_.speaker.timeline(), pc_.speaker.timelineStart(), mono_,
                ended_ ? INT64_MAX : pc_.clock.now_ns());
  if (frontend_.audioBatch == nullptr) {
    sayOnce(toldNoSound_, RETRO_LOG_WARN, "the frontend gave no audio callback: no sound");
    return;
  }
  stereo_.resize(2 * count);
  for (std::size_t i = 0; i < count; ++i) stereo_[2 * i] = stereo_[2 * i + 1] = mono_[i];
  for (std::size_t done = 0; done < count;) {
    const std::size_t taken = frontend_.audioBatch(stereo_.data() + 2 * done, count - done);
    if (taken == 0) break;  // the frontend's queue is full: the rest is dropped, not waited for
    done += taken;
  }
}

// --- Save states ---

bool Core::serialize(std::span<uint8_t> out) {
  if (ended_) {
    frontend_.say(RETRO_LOG_WARN, "no state to save: the game has ended");
    return false;
  }
  // The game stands at a checkpoint of its thread, inside the session: read it as it stands.
  CoreState state;
  state.checkpoint = session_.checkpoints();
  state.time_ns = pc_.clock.now_ns();
  state.frame = game_.frame;
  state.scene = game_.scene;
  state.hash = session::stateHash(game_);
  state.keys = session_.keys();
  state.samples = frameEnd_samples_;
  state.repeating = typematic_.held();
  state.padButtons = padHeld_;
  state.stickX = static_cast<int16_t>(stick_.x());
  state.stickY = static_cast<int16_t>(stick_.y());
  state.keysHeld = keysHeld_;
  if (const Result<void> encoded = encodeState(state, out); !encoded) {
    frontend_.say(RETRO_LOG_WARN, "no state saved: " + encoded.reason());
    return false;
  }
  return true;
}

bool Core::unserialize(std::span<const uint8_t> bytes) {
  if (ended_) {
    frontend_.say(RETRO_LOG_WARN, "no state loaded: the game has ended");
    return false;
  }
  const Result<DecodedState> decoded = decodeState(bytes);
  if (!decoded) {
    frontend_.say(RETRO_LOG_WARN, "the state was not loaded: " + decoded.reason());
    return false;
  }
  const DecodedState& from = *decoded;
  const CoreState& core = from.state;

  auto state = std::make_shared<session::SaveState>();
  state->checkpoint = core.checkpoint;
  state->time_ns = core.time_ns;
  state->frame = core.frame;
  state->scene = core.scene;
  state->hash = core.hash;
  state->keys = core.keys;
  state->assists.saveStates = true;
  // Where the replay starts: the newest image of this run that the state's run shares, or
  // the start of every run.
  const std::vector<session::LoggedKey>& ours = session_.keys();
  std::size_t same = 0;
  while (same < ours.size() && same < core.keys.size() &&
         ours[same].checkpoint == core.keys[same].checkpoint &&
         ours[same].key == core.keys[same].key) {
    ++same;
  }
  uint64_t sharedUntil = core.checkpoint;  // the runs are one up to this checkpoint
  if (same < core.keys.size()) sharedUntil = std::min(sharedUntil, core.keys[same].checkpoint);
  if (same < ours.size()) sharedUntil = std::min(sharedUntil, ours[same].checkpoint);
  if (from.madeHere) {
    for (const std::shared_ptr<const session::GameImage>& image : session_.images()) {
      if (image->checkpoints >= sharedUntil) break;
      state->images.push_back(image);
    }
    state->timeline = pc_.speaker.timeline();
    state->timelineStart = pc_.speaker.timelineStart();
  }
  if (state->images.empty()) {
    state->images = {session::startImage()};
    state->timeline.clear();
    state->timelineStart = 0;
  }
  state->base = state->images.back();
  // A state from elsewhere (another run of the program, a file) is replayed in a game of its own
  // first: only one whose keys lead where it says may replace the game being played.
  if (!from.madeHere) {
    if (const Result<void> replayed = session::checkSaveState(*state); !replayed) {
      frontend_.say(RETRO_LOG_WARN, "the state was not loaded: " + replayed.reason());
      return false;
    }
  }

  // The frame as it stood, and the input as it was held: the frames after go on as they went.
  frameEnd_samples_ = core.samples;
  frameEnd_ns_ = port::TimelineSound::timeOfSample(frameEnd_samples_);
  typematic_.restoreHeld(core.repeating);
  padHeld_ = core.padButtons;
  stick_.release();
  stick_.move(core.stickX, core.stickY);
  keysHeld_ = core.keysHeld;
  {
    std::lock_guard lock(keyboardLock_);
    keyboard_.clear();
  }
  {
    std::unique_lock lock(turnLock_);
    restore_ = std::move(state);
  }
  resumeGame();
  if (ended_) return false;  // the replay failed: the log says why
  return true;
}

void Core::restored() {
  // The game stands at the state's checkpoint again (its listener, this, hears it next and ends
  // the frame there). Game time went back or on: the pacer takes it up from the frames' clock,
  // the picture is shown afresh, and the sound starts again from the timeline put back.
  pacer_->timeJumped();
  pacer_->redraw();
  const int64_t from = std::max<int64_t>(0, frameEnd_samples_ - kSamplesPerFrame);
  sound_.restartAt(pc_.speaker.timeline(), pc_.speaker.timelineStart(), from, pc_.clock.now_ns());
}

}  // namespace vexar::libretro
