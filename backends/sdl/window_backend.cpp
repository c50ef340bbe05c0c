#include "backends/sdl/window_backend.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "backends/sdl/key_translation.h"
#include "backends/sdl/screenshot_png.h"
#include "backends/sdl/session_key_map.h"
#include "game/pc/platform_error.h"
#include "port/files/printable.h"

namespace vexar::pc::sdl {

namespace {

// The typematic tells keys apart by where they are on the keyboard: SDL's scan code.
port::PhysicalKey physicalKeyOf(const SDL_KeyboardEvent& key) {
  return port::PhysicalKey{static_cast<int>(key.keysym.scancode)};
}

VideoOptions videoOptionsOf(const WindowOptions& options) {
  VideoOptions video;
  video.fullscreen = options.fullscreen;
  video.scale = options.scale;
  video.picture = options.picture;
  return video;
}

// The environment SDL reads as it opens the display. The game takes keys by the character they
// type, and none of them is ever composed: the letters, digits and SPACE are plain keys on every
// layout, and Enter, ESC and the cursor keys come from key-down. Yet X's input method reads the
// locale's whole table of compose sequences (thousands of lines) when SDL opens it, a third of
// the time to the first picture; an empty table takes nothing from the game's keys. A table the
// player names is kept.
//
// Without XDG_RUNTIME_DIR no Wayland display can be reached (unless WAYLAND_DISPLAY is a full
// path), and Wayland's library prints a line of its own when SDL tries: SDL is then asked for
// the other drivers only, so that the player reads the game's one line when there is no display.
// A driver the player names (SDL_VIDEODRIVER) is kept.
VideoOptions openingVideo(const WindowOptions& options) {
#ifndef _WIN32  // X11 only: Windows has no compose table to skip
  ::setenv("XCOMPOSEFILE", "/dev/null", 0);
  const auto empty = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
  };
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (empty("SDL_VIDEODRIVER") && empty("XDG_RUNTIME_DIR") &&
      (wayland == nullptr || *wayland != '/')) {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const std::string driver = SDL_GetVideoDriver(i);
      if (driver == "wayland") continue;
      if (!drivers.empty()) drivers += ',';
      drivers += driver;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
#endif
  return videoOptionsOf(options);
}

double milliseconds(int64_t ns) { return static_cast<double>(ns) * 1e-6; }

// Waits this long or longer are the pacer's holds (Pause), which only an event can end.
constexpr int kEventWait_ms = 50;
// The options menu this long in game time with no sound and no key: the sound device rests.
constexpr int64_t kSoundRestsAfter_ns = 10'000'000'000;
// The first start's word on the port menu, and how long it shows.
constexpr const char* kMenuHint = "F1: port menu";
constexpr int64_t kMenuHintShownFor_ns = 6'000'000'000;
// How long the run's last word ("Replay ended") shows before the window closes.
constexpr int64_t kLastWordShownFor_ns = 2'000'000'000;
// The mouse cursor hides this long after it last moved in the window.
constexpr int64_t kCursorHidesAfter_ns = 2'000'000'000;

// A key or a pad button: the player, about to make the menu sound.
bool isPlayersPress(Uint32 type) {
  return type == SDL_KEYDOWN || type == SDL_CONTROLLERBUTTONDOWN || type == SDL_JOYBUTTONDOWN;
}

#ifndef _WIN32
// A window destroyed by another client (xdotool windowclose, a task manager) leaves X to answer
// the next request on it with BadWindow, and Xlib's default handler exits the program. Those
// errors are taken as the window's close instead: the game ends as if it were closed, and its
// recording is completed. Xlib is SDL's, loaded by it: its handler is set through the loaded
// library, so the module needs no X library of its own, nor Xlib's headers (whose macros, None
// and Status among them, would clash with our names): its error event as it lays it out.
struct XErrorEvent {
  int type;
  void* display;
  unsigned long resourceid;
  unsigned long serial;
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
};
using XErrorHandler = int (*)(void*, XErrorEvent*);
constexpr unsigned char kBadWindow = 3;
constexpr unsigned char kBadDrawable = 9;

std::atomic<bool> windowDestroyed{false};
XErrorHandler xlibErrorHandler = nullptr;

int onXError(void* display, XErrorEvent* error) {
  if (error->error_code == kBadWindow || error->error_code == kBadDrawable) windowDestroyed = true;
  // Once the window is gone, every request that names it fails: none of that is news.
  if (windowDestroyed) return 0;
  return xlibErrorHandler != nullptr ? xlibErrorHandler(display, error) : 0;
}

// Set when the module is loaded, before SDL opens the display: SDL keeps the handler it finds
// and calls it from its own, and puts it back when it closes the display, whose last requests
// (destroying the window that is gone) answer with BadWindow too.
bool takeXErrors() {
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (xlib == nullptr) return false;  // no X here: SDL uses another video driver
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  const auto set = reinterpret_cast<SetErrorHandler>(::dlsym(xlib, "XSetErrorHandler"));
  if (set == nullptr) return false;
  xlibErrorHandler = set(onXError);
  return true;
}
[[maybe_unused]] const bool xErrorsTaken = takeXErrors();
#else
constexpr bool windowDestroyed = false;  // Windows tells a closed window by its own event
#endif

}  // namespace

WindowBackend::WindowBackend(const WindowOptions& options)
    : options_(options), video_(openingVideo(options)), speedPercent_(options.speedPercent) {
  // Text input is what tells keys by the character they type on the user's layout.
  SDL_StartTextInput();
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  port::input::ReadBindings read = port::input::readBindings(options_.bindings, keyNames_);
  for (const std::string& warning : read.warnings) {
    std::fprintf(stderr, "vexar: %s\n", warning.c_str());
  }
  controls_.bindings = std::move(read.bindings);
  controls_.cursorWalk = options_.cursorWalk;
  controls_.deadZone_percent = options_.padDeadZone_percent;
  overlay_.emplace(options_, menuTargets());
}

PortMenuTargets WindowBackend::menuTargets() {
  PortMenuTargets targets;
  // Each change shows at the next present, in the same window.
  targets.setPicture = [this](const port::PictureOptions& picture) {
    video_.setPicture(picture);
    if (pacer_) pacer_->redraw();
  };
  targets.setFullscreen = [this](bool on) {
    const bool fullscreen = video_.setFullscreen(on);
    updateCursor(wallNow_ns());
    if (pacer_) pacer_->redraw();
    return fullscreen;
  };
  targets.fullscreen = [this] { return video_.fullscreen(); };
  targets.setWindowScale = [this](int scale) {
    const int taken = video_.setWindowScale(scale);
    if (pacer_) pacer_->redraw();
    return taken;
  };
  targets.windowScale = [this] { return video_.windowScale(); };
  targets.handMadeSize = [this] { return video_.handMadeSize(); };
  targets.setVolume = [this](int volume_percent, bool mute) { setSound(volume_percent, mute); };
  targets.setVoice = [this](port::Voice voice) { setVoice(voice); };
  targets.quit = [this] { quitWanted_ = true; };
  targets.setGameSpeed = [this](int percent) { setGameSpeed(percent); };
  targets.controls = &controls_;
  targets.keyNames = &keyNames_;
  targets.padNames = [this] {
    return gamepad_ ? gamepad_->padNames() : std::vector<std::string>{};
  };
  return targets;
}

WindowBackend::~WindowBackend() {
  // The machine may be gone already: nothing here touches it.
  if (options_.stats) printDetails();
  audio_.reset();  // stops the callback before the synthesiser goes
}

void WindowBackend::attach(Pc& pc) {
  pc_ = &pc;
  port::PacerOptions pacing;
  pacing.speed = options_.speed * speedPercent_ / 100.0;
  pacing.typeHostKeys = options_.acceptGameKeys;
  // The audio device pulls what the game has reached: the game keeps ahead of it (pacer.h).
  pacer_.emplace(pc, *this, *this, port::aheadOfPulledSound(pacing));
  pc.clock.setListener(this);
  pc.speaker.setSynth(&synth_);
  if (options_.sessionControls != nullptr) options_.sessionControls->attach(*this);
  port::HoldEvent unfocused{port::HoldEvent::Kind::PauseWhenUnfocused};
  unfocused.on = options_.pauseWhenUnfocused;
  pacer_->hold(unfocused);
  lastMouseMove_ns_ = wallNow_ns();
  if (options_.firstStart) {
    overlay_->showMessage(kMenuHint, lastMouseMove_ns_, kMenuHintShownFor_ns);
    overlayStale_ = true;
  }
  updateTitle();
}

void WindowBackend::finish() {
  if (pc_ == nullptr) return;
  if (audio_) audio_->gameEnded();
  pc_->speaker.setSynth(nullptr);
}

void WindowBackend::waitForEvents(int timeout_ms) {
  SDL_Event event;
  if (timeout_ms >= kEventWait_ms) {
    // A long wait (the game is paused): a key or the window's close ends it at once, and it
    // ends in time to hide the mouse cursor.
    int wait_ms = timeout_ms;
    if (cursorShown_) {
      const int64_t hideIn_ns = lastMouseMove_ns_ + kCursorHidesAfter_ns - wallNow_ns();
      wait_ms = static_cast<int>(std::clamp<int64_t>(hideIn_ns / 1'000'000 + 1, 1, timeout_ms));
    }
    if (SDL_WaitEventTimeout(&event, wait_ms) == 1) handleEvent(event);
  } else if (timeout_ms > 0) {
    // The pacer's sleeps are short, and the game stands at its checkpoint until they end, so a
    // key that comes meanwhile reaches it at the same game time whether it ends the sleep or
    // not. A plain sleep and one look at the events cost the host far less than SDL's event
    // wait, which looks at them three times.
    SDL_Delay(static_cast<Uint32>(timeout_ms));
  }
  if (gamepad_) gamepad_->poll();
  // Taking SDL's events costs as much as the sleep before it; most looks find none. They are
  // taken whenever anything may have come: the display sent something (a present's replies
  // and the events read with them wait in Xlib's queue, which counts), a pad is attached; and
  // every 50 ms whatever happens (a pad plugged in, a signal, the screensaver's keep-alive).
  const int64_t now_ns = wallNow_ns();
  if (now_ns - lastLook_ns_ >= kEventWait_ms * 1'000'000 ||
      (gamepad_ && gamepad_->wantsEveryLook()) || video_.displayMayHaveEvents()) {
    lastLook_ns_ = now_ns;
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      handleEvent(event);
    }
  }
  // Destroyed by another client: as if it were closed.
  if (windowDestroyed) closeByPlayer();
  refreshOverlay();
  updateCursor(now_ns);
  updateTitle();
}

void WindowBackend::updateTitle() {
  // Asked at every wait: the title is made again only when what it says has changed.
  const bool credits = options_.currentScene && options_.currentScene() == Scene::StartUp;
  if (credits == titleCredits_ && pausedTitle_ == titlePaused_) return;
  titleCredits_ = credits;
  titlePaused_ = pausedTitle_;
  std::string title = "VEXAR";
  if (!pausedTitle_.empty()) {
    title += " (" + pausedTitle_ + ")";
  } else if (credits) {
    title += " (F1: port menu)";
  }
  video_.setTitle(title);
}

void WindowBackend::updateCursor(int64_t now_ns) {
  const bool shown = !video_.fullscreen() && now_ns - lastMouseMove_ns_ < kCursorHidesAfter_ns;
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void WindowBackend::followSound(const port::SoundTimeline& timeline) {
  if (!devicesOpen_ && pacer_->stats().presents > 0) openDevices();
  if (!audio_) return;
  port::SoundTimeline followed = timeline;
  followed.silent = followed.silent || soundHeld_;
  restOrWakeSound(timeline.reached_ns);
  audio_->follow(followed);
}

void WindowBackend::restOrWakeSound(int64_t game_ns) {
  // The options menu makes no sound but for a key; a sleeping sound card still wakes the
  // program for every block. So after a while of it the device rests, and a key or a pad button
  // wakes it at once, before the game reads it (handleEvent), as does a key waiting for the
  // game (a replay's, typed by its script); any tone the game queues wakes it too.
  if (pc_ != nullptr && pc_->keyboard.waiting() > 0) lastInput_ns_ = game_ns;
  const int64_t quietFrom_ns = std::max(synth_.pushedUntil_ns(), lastInput_ns_);
  const bool rests = controlContext() == port::input::ControlContext::Menu &&
                     game_ns - quietFrom_ns >= kSoundRestsAfter_ns;
  if (rests) {
    audio_->rest();
  } else {
    audio_->wake();
  }
}

void WindowBackend::openDevices() {
  // The audio device and the pads open once the first picture is up: the window shows that much
  // sooner (a sound server may take tens of milliseconds to answer), and the sound, which starts
  // with the game's first operation, finds its place with its first block all the same. At any
  // speed faster than real time there is nothing to hear, and no device.
  devicesOpen_ = true;
  if (!options_.mute && port::soundHeardAt(options_.speed)) {
    audio_ = std::make_unique<AudioOutput>(synth_, options_.volume_percent, options_.voice);
  }
  PadTargets pads;
  pads.pacer = &*pacer_;
  pads.context = [this] { return controlContext(); };
  // In the port menu the pad is the menu's; Start opens it.
  pads.menuOpen = [this] { return overlay_->menuOpen(); };
  pads.menuAction = [this](port::MenuAction action) {
    overlay_->menuAction(action);
    menuChanged();
  };
  pads.openMenu = [this] {
    if (!overlay_->menuOpen()) overlay_->toggleMenu();
    menuChanged();
  };
  pads.takeButton = [this](port::input::PadButton button) {
    const bool took = overlay_->takeButton(button);
    if (took) overlayStale_ = true;
    return took;
  };
  pads.padsChanged = [this] {
    overlay_->padsChanged();
    overlayStale_ = true;
  };
  gamepad_.emplace(controls_, options_.padMappingFile, std::move(pads));
}

void WindowBackend::setSound(int volume_percent, bool mute) {
  options_.volume_percent = volume_percent;
  options_.mute = mute;
  if (audio_) {
    audio_->setVolume(mute ? 0 : volume_percent);
  } else if (!mute && devicesOpen_ && port::soundHeardAt(options_.speed) && pc_ != nullptr) {
    // Muted from the start, so there is no device yet: it opens now, and the sound starts from
    // the speaker's timeline where the game stands.
    audio_ = std::make_unique<AudioOutput>(synth_, volume_percent, options_.voice);
    audio_->restartAt(synth_, pc_->speaker.timeline(), pc_->clock.now_ns());
  }
}

void WindowBackend::setVoice(port::Voice voice) {
  options_.voice = voice;
  if (audio_) audio_->setVoice(voice);
}

void WindowBackend::menuChanged() {
  const bool open = overlay_->menuOpen();
  if (pacer_ && open != pacer_->holdState().menuOpen) {
    // While the menu is open the game stands at this checkpoint: no key reaches it, its clock
    // and its sound stand still, and it goes on from this game time when the menu closes.
    pacer_->hold(open ? port::HoldEvent::Kind::MenuOpened : port::HoldEvent::Kind::MenuClosed);
    pendingTextKey_.reset();
  }
  overlayStale_ = true;
  // Quit VEXAR ends the run as closing the window does.
  if (quitWanted_) closeByPlayer();
}

void WindowBackend::refreshOverlay() {
  const int64_t now_ns = wallNow_ns();
  if (practiceChanged()) overlayStale_ = true;
  const std::optional<int64_t> change_ns = overlay_->nextChange_ns();
  if (!overlayStale_ && !(change_ns && now_ns >= *change_ns)) return;
  overlayStale_ = false;
  const bool paused = pacer_ && (port::showsPaused(pacer_->holdState()) ||
                                 port::holdsWhileAway(pacer_->holdState()));
  if (overlay_->update(paused, now_ns, &practice_) && pacer_) pacer_->redraw();
}

bool WindowBackend::practiceChanged() {
  port::PracticeView view;
  view.speed_percent = speedPercent_;
  if (options_.practiceView && pc_ != nullptr) options_.practiceView(view);
  if (view == practice_) return false;
  practice_ = std::move(view);
  return true;
}

void WindowBackend::setGameSpeed(int percent) {
  speedPercent_ = percent;
  if (pacer_) pacer_->setSpeed(options_.speed * percent / 100.0);
  overlayStale_ = true;
}

void WindowBackend::advanceFrame() {
  // Only a paused game steps; the step is practice, and marks the run.
  if (!port::showsPaused(pacer_->holdState())) return;
  pacer_->hold(port::HoldEvent::Kind::FrameAdvance);
  if (options_.sessionControls != nullptr) options_.sessionControls->practiceUsed({.frameAdvance = true});
}

void WindowBackend::closeByPlayer() {
  closedByPlayer_ = true;
  throw RunStopped{};
}

void WindowBackend::holdChanged(const port::HoldState& state) {
  overlayStale_ = true;
  if (!port::typesKeys(state)) pendingTextKey_.reset();
  const bool away = port::holdsWhileAway(state);
  if (state.pause == shownPause_ && away == shownAway_) return;
  shownPause_ = state.pause;
  shownAway_ = away;
  // What the game waits for (a pad pulled out) shows over the picture until it is back.
  const std::string waitsFor = port::holdMessage(state);
  if (!waitsFor.empty() || shownWait_) overlay_->setLastingMessage(waitsFor);
  shownWait_ = !waitsFor.empty();
  pausedTitle_ = !waitsFor.empty()                  ? "paused: " + waitsFor
                 : state.pause != port::Pause::None ? "paused: press Pause"
                 : away                             ? "paused while away"
                                                    : "";
  updateTitle();
}

void WindowBackend::handleEvent(const SDL_Event& event) {
  if (isPlayersPress(event.type)) {
    // Events are taken in the pacer's waits, the game standing at a checkpoint.
    if (pc_ != nullptr) lastInput_ns_ = pc_->clock.now_ns();
    if (audio_) audio_->wake();
  }
  if (gamepad_ && gamepad_->handleEvent(event)) return;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      lastMouseMove_ns_ = wallNow_ns();
      updateCursor(lastMouseMove_ns_);
      break;
    case SDL_QUIT:
      // Closing the window ends the program at once.
      closeByPlayer();
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          pacer_->releaseKeys();
          if (options_.sessionControls != nullptr) options_.sessionControls->releaseKeys();
          // The player looks away: the game pauses (pause_when_unfocused), as with Pause, and
          // goes on when they come back.
          pacer_->hold(port::HoldEvent::Kind::FocusLost);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          pacer_->hold(port::HoldEvent::Kind::FocusGained);
          break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          pacer_->hold(port::HoldEvent::Kind::Hidden);
          break;
        case SDL_WINDOWEVENT_SHOWN:
          pacer_->hold(port::HoldEvent::Kind::Shown);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (video_.sizeChanged(event.window.data1, event.window.data2)) {
            overlay_->windowResizedByHand();
            overlayStale_ = true;
          }
          pacer_->redraw();
          break;
        case SDL_WINDOWEVENT_RESTORED:
          pacer_->hold(port::HoldEvent::Kind::Shown);
          video_.markDirty();
          pacer_->redraw();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          video_.markDirty();
          pacer_->redraw();
          break;
        default:
          break;
      }
      break;
    case SDL_AUDIODEVICEREMOVED:
      // The sound device went away (unplugged, the sound server gone): the game plays on
      // silent, and says so once.
      if (audio_ && audio_->isDevice(event.adevice)) {
        std::fprintf(stderr, "vexar: the sound device is gone; playing on without sound\n");
        audio_.reset();
        options_.mute = true;  // and no other device for the rest of the run
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      video_.dropRenderTargets();
      pacer_->redraw();
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      if (options_.sessionControls != nullptr) {
        if (const auto sessionKey = sessionKeyFor(event.key.keysym.sym, 0)) {
          options_.sessionControls->keyUp(*sessionKey);
        }
      }
      pacer_->keyUp(physicalKeyOf(event.key));
      if (pendingTextKey_ == physicalKeyOf(event.key)) pendingTextKey_.reset();
      if (swallowedTextKey_ == physicalKeyOf(event.key)) swallowedTextKey_.reset();
      break;
    case SDL_TEXTINPUT:
      handleText(event.text.text);
      break;
    default:
      break;
  }
}

port::input::ControlContext WindowBackend::controlContext() const {
  if (!options_.currentScene) return port::input::ControlContext::Menu;
  return port::input::contextOf(options_.currentScene());
}

void WindowBackend::handleKeyDown(const SDL_KeyboardEvent& key) {
  // The host's own repeats, and the text they type: the typematic repeat is made in game time
  // instead.
  if (key.repeat != 0) {
    swallowedTextKey_ = physicalKeyOf(key);
    // In the menu a held cursor key goes on moving: the game is held, and nothing is typed.
    if (overlay_->menuOpen()) {
      const port::MenuKey menuKey = menuKeyOf(key.keysym.sym);
      if (menuKey == port::MenuKey::Up || menuKey == port::MenuKey::Down ||
          menuKey == port::MenuKey::Left || menuKey == port::MenuKey::Right) {
        menuKeyDown(key);
      }
    }
    return;
  }
  swallowedTextKey_.reset();
  if (key.keysym.sym == kMenuKey && !overlay_->menuOpen()) {
    overlay_->toggleMenu();
    menuChanged();
    return;
  }
  // The port's other keys work in the menu too.
  switch (portKeyFor(key.keysym.sym, key.keysym.mod)) {
    case PortKey::ToggleFullscreen:
      // What happened shows over the picture: fullscreen, a window covering the display (no
      // window manager), or refused.
      video_.toggleFullscreen();
      updateCursor(wallNow_ns());
      overlay_->showMessage(video_.note(), wallNow_ns());
      overlayStale_ = true;
      pacer_->redraw();
      return;
    case PortKey::Screenshot:
      takeScreenshot();
      return;
    case PortKey::Pause:
      pacer_->hold(port::HoldEvent::Kind::PauseKey);
      return;
    case PortKey::SlowMotion:
      overlay_->stepGameSpeed();
      return;
    case PortKey::FrameAdvance:
      advanceFrame();
      return;
    case PortKey::None:
      break;
  }
  if (overlay_->menuOpen()) {
    menuKeyDown(key);
    return;
  }
  if (const auto sessionKey = sessionKeyFor(key.keysym.sym, key.keysym.mod)) {
    // Done at the next checkpoint, after the pacer's work; nothing while paused or replaying.
    if (options_.sessionControls != nullptr && !port::showsPaused(pacer_->holdState())) {
      options_.sessionControls->keyDown(*sessionKey);
    }
    return;
  }
  if (auto typed = gameKeyForKeyDown(key.keysym.sym, key.keysym.mod, controls_, controlContext())) {
    pacer_->keyDown(physicalKeyOf(key), typed->key);
    pendingTextKey_.reset();
    // A bound key types its action's key, not its own character.
    if (typed->bound) swallowedTextKey_ = physicalKeyOf(key);
    return;
  }
  // A printable key types through the text-input event that follows it; a key that types
  // nothing (a modifier, a function key) leaves the repeat of the held key alone.
  pendingTextKey_ = physicalKeyOf(key);
}

void WindowBackend::menuKeyDown(const SDL_KeyboardEvent& key) {
  overlay_->menuKey(key.keysym.sym,
                    {keyCodeOf(key.keysym.sym), keyNames_.nameOf(keyCodeOf(key.keysym.sym))});
  // The key's text is the menu's as well (SPACE chose Resume: the game must not get it).
  swallowedTextKey_ = physicalKeyOf(key);
  pendingTextKey_.reset();
  menuChanged();
}

void WindowBackend::handleText(const char* text) {
  if (swallowedTextKey_) {
    swallowedTextKey_.reset();
    return;
  }
  if (overlay_->menuOpen()) return;  // the menu's keys never type
  const auto gameKey = gameKeyFromText(text);
  if (!gameKey) return;
  // Text without a key-down before it (an input method) types once and does not repeat.
  if (pendingTextKey_) {
    pacer_->keyDown(*pendingTextKey_, *gameKey);
    pendingTextKey_.reset();
  } else {
    pacer_->keyTyped(*gameKey);
  }
}

void WindowBackend::takeScreenshot() {
  // The game's screen in the chosen palette, never the overlay. A folder that cannot be written
  // is a message, and the game goes on.
  const int64_t now_ns = wallNow_ns();
  std::string problem = options_.screenshotsProblem;
  if (!options_.screenshotsFolder.empty()) {
    const Result<std::filesystem::path> saved =
        saveScreenshot(pc_->screen.pixels(), options_.screenshotsFolder, std::time(nullptr),
                       video_.picture().palette);
    if (saved) {
      // The folder is the player's setting: its control characters are shown, never obeyed.
      const std::string shown = port::files::printable(saved->string());
      std::printf("screenshot: %s\n", shown.c_str());
      std::fflush(stdout);
      overlay_->showMessage(shown, now_ns);
      overlayStale_ = true;
      return;
    }
    problem = port::files::printable(saved.reason());
  }
  if (problem.empty()) problem = "no folder to keep it in";
  std::fprintf(stderr, "vexar: cannot save a screenshot: %s\n", problem.c_str());
  overlay_->showMessage("No screenshot: " + problem, now_ns);
  overlayStale_ = true;
}

// --- Save states: the session keys' host ---

void WindowBackend::presentNow() {
  refreshOverlay();
  pacer_->presentNow();
}

void WindowBackend::timeJumped(bool silent) {
  soundHeld_ = silent;
  pacer_->timeJumped();
  // The synthesiser only goes forward: its sound starts again from the speaker's timeline,
  // which the restore has put back as it was.
  if (audio_) audio_->restartAt(synth_, pc_->speaker.timeline(), pc_->clock.now_ns());
}

void WindowBackend::showMessage(const std::string& text, int64_t shownFor_ns) {
  // "Rewinding" stays while F8 is held, and goes when it is released; the rest for a moment.
  if (text.empty() || shownFor_ns > port::TimedMessage::kShownFor_ns) {
    overlay_->setLastingMessage(text);
  } else {
    overlay_->showMessage(text, wallNow_ns());
  }
  overlayStale_ = true;
}

void WindowBackend::sayBeforeClosing(const std::string& text) {
  if (closedByPlayer_ || !pacer_) return;
  // The game stands where it ended while its last word shows.
  if (audio_) audio_->gameEnded();
  const int64_t from_ns = wallNow_ns();
  overlay_->showMessage(text, from_ns, kLastWordShownFor_ns);
  overlayStale_ = true;
  refreshOverlay();
  pacer_->presentNow();
  // Shown until its time is up, or the player closes the window or presses a key.
  for (int64_t left_ns = kLastWordShownFor_ns; left_ns > 0;
       left_ns = from_ns + kLastWordShownFor_ns - wallNow_ns()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(left_ns / 1'000'000) + 1) != 1) continue;
    if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN) return;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      video_.markDirty();
      pacer_->presentNow();
    }
  }
}

WindowStats WindowBackend::stats() const {
  WindowStats stats;
  stats.closedByPlayer = closedByPlayer_;
  if (pacer_) {
    stats.framesPresented = pacer_->stats().presents;
    stats.longestPresentGap_ns = pacer_->stats().longestPresentGap_ns;
  }
  stats.audioUnderruns = audio_ ? static_cast<int64_t>(audio_->follower().underruns()) : 0;
  return stats;
}

void WindowBackend::printDetails() const {
  // What the program's own --stats line does not know: how the window drew and kept pace.
  const port::PacerStats pacing = pacer_ ? pacer_->stats() : port::PacerStats{};
  const bool soundOn = audio_ && (audio_->open() || audio_->resting());
  std::fprintf(stderr,
               "vexar window: renderer %s, refresh %.1f Hz, longest wait of a changed screen "
               "%.1f ms, longest present %.1f ms, %lld syncs, %lld waits (%lld over 5 ms late, "
               "the latest %.1f ms), %lld stalls rebased, sound %s",
               video_.rendererName().c_str(), 1e9 / static_cast<double>(video_.refreshPeriod_ns()),
               milliseconds(pacing.longestPresentWait_ns), milliseconds(pacing.longestPresent_ns),
               static_cast<long long>(pacing.syncs), static_cast<long long>(pacing.waits),
               static_cast<long long>(pacing.lateWakes), milliseconds(pacing.latestWake_ns),
               static_cast<long long>(pacing.rebases),
               options_.mute                         ? "muted"
               : !port::soundHeardAt(options_.speed) ? "silent (speed)"
               : !soundOn                            ? "none"
                                                     : "on");
  if (soundOn) {
    const port::SoundFollower& sound = audio_->follower();
    std::fprintf(stderr, " (%llu jumps, %llu blocks past the game",
                 static_cast<unsigned long long>(sound.jumps()),
                 static_cast<unsigned long long>(sound.overruns()));
    if (sound.blocks() > 0) {
      std::fprintf(stderr, ", latency %.1f-%.1f ms, mean %.1f ms, device clock %+.2f %%",
                   milliseconds(sound.leastLatency_ns()), milliseconds(sound.mostLatency_ns()),
                   milliseconds(sound.meanLatency_ns()), (1.0 - sound.devicePace()) * 100.0);
    }
    std::fprintf(stderr, ", headroom %.0f ms, least margin %.1f ms", milliseconds(sound.headroom_ns()),
                 milliseconds(sound.leastMargin_ns()));
    std::fprintf(stderr, ", %d rests in the quiet menu)", audio_->rests());
  }
  std::fprintf(stderr, "\n");
}

}  // namespace vexar::pc::sdl

namespace vexar::pc {

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options) {
  return std::make_unique<sdl::WindowBackend>(options);
}

}  // namespace vexar::pc
