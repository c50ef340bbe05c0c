#include "backends/sdl/window_backend.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "game/pc/platform_error.h"
#include "backends/sdl/key_translation.h"
#include "backends/sdl/screenshot_png.h"

namespace vexar::platform::sdl {

namespace {

VideoOptions videoOptionsOf(const WindowOptions& options) {
  VideoOptions video;
  video.fullscreen = options.fullscreen;
  video.picture = options.picture;
  if (options.integerScale) video.picture.scaling = port::ScalingMode::Integer;
  video.scale = options.scale;
  return video;
}

double seconds(int64_t ns) { return static_cast<double>(ns) * 1e-9; }

}  // namespace

WindowBackend::WindowBackend(const WindowOptions& options)
    : options_(options), video_(videoOptionsOf(options)) {
  if (!options_.mute) audio_ = std::make_unique<AudioOutput>(synth_, options_.volume_percent);
  // Text input is what tells keys by the character they type on the user's layout.
  SDL_StartTextInput();
}

WindowBackend::~WindowBackend() {
  // The machine may be gone already: nothing here touches it.
  if (options_.stats) printDetails();
  audio_.reset();  // stops the callback before the synthesiser goes
}

void WindowBackend::attach(Machine& machine) {
  machine_ = &machine;
  machine.clock.setListener(this);
  machine.speaker.setSynth(&synth_);
  gate_.reset();
}

void WindowBackend::finish() {
  if (machine_ == nullptr) return;
  machine_->speaker.setSynth(nullptr);
}

void WindowBackend::service() {
  const int64_t game_ns = machine_->clock.now_ns();
  if (!started_) {
    // Game time starts with the game's first operation: what came before (setting up) is no
    // lag to catch up on, and the sound begins here.
    started_ = true;
    origin_ns_ = wallNow_ns() - game_ns;
    if (audio_) {
      audio_->setGameTime(game_ns);
      audio_->start(origin_ns_);
    }
  }
  if (audio_) audio_->setGameTime(game_ns);

  while (auto repeat = typematic_.nextRepeat(game_ns)) typeKey(*repeat);

  int64_t wall_ns = wallNow_ns();
  if (wall_ns - lastPump_ns_ >= 1'000'000) {
    lastPump_ns_ = wall_ns;
    pumpEvents();
    if (paused_) holdWhilePaused();
    wall_ns = wallNow_ns();
  }

  switch (decidePacing(game_ns, wall_ns - origin_ns_, limits_)) {
    case PacingAction::Run:
      maybePresent(wall_ns);
      break;
    case PacingAction::Sleep:
      sleepUntilDue(game_ns);
      break;
    case PacingAction::Rebase:
      rebase(game_ns);
      maybePresent(wall_ns);
      break;
  }
}

void WindowBackend::sleepUntilDue(int64_t game_ns) {
  for (;;) {
    const int64_t wall_ns = wallNow_ns();
    const int64_t lead_ns = game_ns - (wall_ns - origin_ns_);
    if (lead_ns <= limits_.slack_ns) return;
    maybePresent(wall_ns);
    // Sleep in the host's event wait: a key or the window's close wakes it at once.
    const int wait_ms =
        sleepMilliseconds(lead_ns, presentWaiting(), untilPresentAllowed_ns(wallNow_ns()), limits_);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait_ms) == 1) {
      handleEvent(event);
      pumpEvents();
      lastPump_ns_ = wallNow_ns();
      if (paused_) holdWhilePaused();
    }
  }
}

void WindowBackend::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handleEvent(event);
}

void WindowBackend::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window ends the program at once.
      throw RunStopped{};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          typematic_.releaseAll();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          video_.markDirty();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      video_.dropRenderTargets();
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      typematic_.keyUp(event.key.keysym.scancode);
      if (pendingTextKey_ == event.key.keysym.scancode) pendingTextKey_ = -1;
      break;
    case SDL_TEXTINPUT:
      handleText(event.text.text);
      break;
    default:
      break;
  }
}

void WindowBackend::handleKeyDown(const SDL_KeyboardEvent& key) {
  // The host's own repeats: the typematic repeat is made in game time instead.
  if (key.repeat != 0) return;
  switch (portKeyFor(key.keysym.sym, key.keysym.mod)) {
    case PortKey::ToggleFullscreen:
      video_.toggleFullscreen();
      return;
    case PortKey::Screenshot:
      takeScreenshot();
      return;
    case PortKey::Pause:
      togglePause();
      return;
    case PortKey::None:
      break;
  }
  if (paused_ || !options_.acceptGameKeys) return;
  if (auto gameKey = gameKeyFromKeyDown(key.keysym.sym, key.keysym.mod)) {
    typeKey(*gameKey);
    typematic_.keyDown(key.keysym.scancode, *gameKey, machine_->clock.now_ns());
    pendingTextKey_ = -1;
    return;
  }
  // A printable key types through the text-input event that follows it; a key that types
  // nothing (a modifier, a function key) leaves the repeat of the held key alone.
  pendingTextKey_ = key.keysym.scancode;
}

void WindowBackend::handleText(const char* text) {
  if (paused_ || !options_.acceptGameKeys) return;
  const auto gameKey = gameKeyFromText(text);
  if (!gameKey) return;
  typeKey(*gameKey);
  // Text without a key-down before it (an input method) types once and does not repeat.
  if (pendingTextKey_ >= 0) {
    typematic_.keyDown(pendingTextKey_, *gameKey, machine_->clock.now_ns());
    pendingTextKey_ = -1;
  }
}

void WindowBackend::typeKey(const std::string& key) {
  // A 16th waiting key is dropped by the keyboard, as on the PC; it is still recorded, since a
  // replay drops it the same way.
  machine_->keyboard.press(key);
  if (options_.onKeyReceived) options_.onKeyReceived(key, machine_->clock.now_ns());
}

bool WindowBackend::presentWaiting() const {
  return video_.dirty() || machine_->screen.version() != presentedVersion_;
}

int64_t WindowBackend::untilPresentAllowed_ns(int64_t wall_ns) const {
  return std::max<int64_t>(0, lastPresent_ns_ + video_.refreshPeriod_ns() - wall_ns);
}

void WindowBackend::maybePresent(int64_t wall_ns) {
  if (!presentWaiting()) return;
  if (!changeSeen_ns_) changeSeen_ns_ = wall_ns;
  if (untilPresentAllowed_ns(wall_ns) > 0) return;

  presentedVersion_ = machine_->screen.version();
  video_.present(machine_->screen.pixels());
  const int64_t presented_ns = wallNow_ns();
  if (presents_ > 0 && *changeSeen_ns_ - lastPresent_ns_ <= 2 * video_.refreshPeriod_ns()) {
    longestPresentGap_ns_ = std::max(longestPresentGap_ns_, presented_ns - lastPresent_ns_);
  }
  longestPresentWait_ns_ = std::max(longestPresentWait_ns_, presented_ns - *changeSeen_ns_);
  changeSeen_ns_.reset();
  lastPresent_ns_ = presented_ns;
  ++presents_;
}

void WindowBackend::rebase(int64_t game_ns) {
  origin_ns_ = wallNow_ns() - game_ns;
  if (audio_) audio_->setOrigin(origin_ns_);
  ++rebases_;
}

void WindowBackend::togglePause() {
  paused_ = !paused_;
  if (paused_) {
    typematic_.releaseAll();
    pendingTextKey_ = -1;
    if (audio_) audio_->setPaused(true);
    video_.setTitle("VEXAR (paused: press Pause)");
  }
}

void WindowBackend::holdWhilePaused() {
  // The game stands still inside this checkpoint: its clock, and so its sound, do not move.
  const int64_t pausedAt_ns = wallNow_ns();
  while (paused_) {
    maybePresent(wallNow_ns());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100) == 1) {
      handleEvent(event);
      pumpEvents();
    }
  }
  video_.setTitle("VEXAR");
  // Game time goes on from where it stopped: the origin moves by the length of the pause, so
  // game and wall time stand as they did when it began. The sound's origin moves before the
  // sound resumes, so it goes on without a jump.
  origin_ns_ += wallNow_ns() - pausedAt_ns;
  if (audio_) {
    audio_->setOrigin(origin_ns_);
    audio_->setPaused(false);
  }
  gate_.reset();
}

void WindowBackend::takeScreenshot() {
  const auto result = saveScreenshot(machine_->screen.pixels(), std::filesystem::current_path(),
                                     std::time(nullptr), video_.picture().palette);
  if (!result.error.empty()) {
    std::fprintf(stderr, "vexar: %s\n", result.error.c_str());
    return;
  }
  std::printf("screenshot: %s\n", result.path.c_str());
  std::fflush(stdout);
}

WindowStats WindowBackend::stats() const {
  WindowStats stats;
  stats.framesPresented = presents_;
  stats.longestPresentGap_ns = longestPresentGap_ns_;
  stats.audioUnderruns = audio_ ? static_cast<int64_t>(audio_->underruns()) : 0;
  return stats;
}

void WindowBackend::printDetails() const {
  // What the program's own --stats line does not know: how the window drew and kept pace.
  std::fprintf(stderr,
               "vexar window: renderer %s, refresh %.1f Hz, longest wait of a changed screen "
               "%.1f ms, %lld stalls rebased, sound %s (%llu jumps, %llu blocks past the game",
               video_.rendererName().c_str(), 1e9 / static_cast<double>(video_.refreshPeriod_ns()),
               seconds(longestPresentWait_ns_) * 1e3, static_cast<long long>(rebases_),
               !audio_          ? "muted"
               : audio_->open() ? "on"
                                : "none",
               static_cast<unsigned long long>(audio_ ? audio_->jumps() : 0),
               static_cast<unsigned long long>(audio_ ? audio_->overruns() : 0));
  if (audio_ && audio_->open()) {
    std::fprintf(stderr, ", latency %.1f-%.1f ms, mean %.1f ms, device clock %+.2f %%",
                 seconds(audio_->leastLatency_ns()) * 1e3, seconds(audio_->mostLatency_ns()) * 1e3,
                 seconds(audio_->meanLatency_ns()) * 1e3, (1.0 - audio_->devicePace()) * 100.0);
  }
  std::fprintf(stderr, ")\n");
}

}  // namespace vexar::platform::sdl

namespace vexar::platform {

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options) {
  return std::make_unique<sdl::WindowBackend>(options);
}

}  // namespace vexar::platform
