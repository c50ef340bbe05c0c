/*
 * Runs the port's menu and messages and lays them over the game's picture. The constructor copies
 * the start options into shown_, the state the menu entries display, and builds the pages. An
 * entry's hook changes shown_, applies the change through a function in targets_ and saves it,
 * with failures shown in the menu's status line. Keys and pad buttons both end in act, unless the
 * Controls page is waiting for one to bind. For each picture, update redraws the overlay and
 * reports whether it changed; compose then merges it using the state update left behind.
 */
#include "backends/sdl/port_overlay.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "port/display/output_geometry.h"
#include "port/display/palette.h"
#include "port/menu/menu_drawing.h"
#include "port/menu/standard_pages.h"

namespace vexar::pc::sdl {

namespace {

constexpr const char* kFullscreenRefused = "Fullscreen was refused: staying in the window";

const char* onOff(bool on) { return on ? "true" : "false"; }

// The names are both what the menu shows and what is saved; picture() turns them back into
// palettes.
std::vector<std::string> paletteNames() {
  std::vector<std::string> names;
  for (const port::Palette& palette : port::palettes()) names.emplace_back(palette.name);
  return names;
}

constexpr port::Voice kVoices[] = {port::Voice::Clean, port::Voice::Speaker, port::Voice::Raw};

std::vector<std::string> voiceNames() {
  std::vector<std::string> names;
  for (const port::Voice voice : kVoices) names.emplace_back(port::voiceName(voice));
  return names;
}

}  // namespace

// Keys the menu has no use for become Other, which still lets menuKey offer the host key to a
// waiting Controls page.
port::MenuKey menuKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return port::MenuKey::Up;
    case SDLK_DOWN:
      return port::MenuKey::Down;
    case SDLK_LEFT:
      return port::MenuKey::Left;
    case SDLK_RIGHT:
      return port::MenuKey::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return port::MenuKey::Enter;
    case SDLK_SPACE:
      return port::MenuKey::Space;
    case SDLK_ESCAPE:
      return port::MenuKey::Escape;
    case SDLK_BACKSPACE:
      return port::MenuKey::Backspace;
    case kMenuKey:
      return port::MenuKey::F1;
    default:
      return port::MenuKey::Other;
  }
}

PortOverlay::PortOverlay(const WindowOptions& options, PortMenuTargets targets)
    : targets_(std::move(targets)),
      scalingNames_(options.scalingNames),
      startPalette_(options.picture.palette),
      saveSetting_(options.saveSetting),
      saveBinding_(options.saveBinding),
      drawOverMenu_(options.drawOverMenu),
      settingsStatus_(options.settingsStatus) {
  shown_.fullscreen = options.fullscreen;
  const auto scaling = static_cast<std::size_t>(options.picture.scaling);
  // The names are indexed by ScalingMode's value; a mode without a name leaves the entry's value
  // alone.
  if (scaling < scalingNames_.size()) shown_.scaling = scalingNames_[scaling];
  // A scale of 0 or less means none was chosen, and the entry starts at 3.
  shown_.windowScale = options.scale > 0 ? options.scale : 3;
  // The scale the settings are taken to hold; windowResizedByHand saves only when the nearest
  // scale differs from it.
  savedWindowScale_ = shown_.windowScale;
  shown_.palette = options.paletteName;
  shown_.scanlines = options.picture.scanlines;
  shown_.volume = options.volume_percent;
  shown_.mute = options.mute;
  shown_.voice = options.voice;
  shown_.speedPercent = options.speedPercent;

  // shown_ must be filled by now, as the pages' entries read it. Their hooks capture `this`, so
  // the overlay must stay at one address while menu_ holds them.
  addPages();
  addControlsPage();
  if (options.addMenuEntries) options.addMenuEntries(menu_);
}

// Fills a hook only where the window gave the function it needs. The setters share one order:
// update shown_, apply, save.
void PortOverlay::addPages() {
  port::StandardMenuHooks hooks;
  hooks.quit = targets_.quit;
  if (targets_.setFullscreen && targets_.fullscreen) {
    hooks.fullscreen = {[this] { return targets_.fullscreen(); },
                        [this](const bool& on) {
                          // setFullscreen returns the state it reached. If that is not the one
                          // asked for, nothing is saved, so the setting keeps its last value.
                          if (targets_.setFullscreen(on) != on) {
                            showStatus(kFullscreenRefused);
                            return;
                          }
                          save("display.fullscreen", onOff(on));
                        }};
  }
  if (targets_.setPicture) {
    if (!shown_.scaling.empty()) {
      hooks.scaling = {scalingNames_,
                       {[this] { return shown_.scaling; },
                        [this](const std::string& name) {
                          shown_.scaling = name;
                          // picture() reads shown_, so shown_ has to be changed first; all three
                          // picture settings are sent together.
                          targets_.setPicture(picture());
                          save("display.scaling", name);
                        }}};
    }
    hooks.palette = {paletteNames(),
                     {[this] { return shown_.palette; },
                      [this](const std::string& name) {
                        shown_.palette = name;
                        targets_.setPicture(picture());
                        save("display.palette", name);
                      }}};
    hooks.scanlines = {[this] { return shown_.scanlines; },
                       [this](const bool& on) {
                         shown_.scanlines = on;
                         targets_.setPicture(picture());
                         save("display.scanlines", onOff(on));
                       }};
  }
  if (targets_.setWindowScale) {
    const auto sizeText = [](int scale) {
      return port::windowSizeText(port::initialWindowSize(scale));
    };
    const auto handMade = [this] {
      return targets_.handMadeSize ? targets_.handMadeSize() : std::nullopt;
    };
    const auto current = [this] {
      return targets_.windowScale ? targets_.windowScale() : shown_.windowScale;
    };
    hooks.windowScale = {
        current, [this, sizeText, handMade, current](const int& scale) {
          // Read before the window changes, to tell below whether it really did.
          const int before = current();
          int wanted = scale;
          // From a size made by hand, Right goes to the next scale larger than it, Left to the
          // next one smaller.
          if (const auto size = handMade()) {
            // The entry counts from the nearest scale, so only the direction of `scale` matters
            // here: with 3 current, 4 means larger and 2 means smaller.
            wanted = port::windowScaleStepFrom(*size, scale > current());
          }
          const int taken = targets_.setWindowScale(wanted);
          shown_.windowScale = taken;
          // The window may take less than was asked. With 4 current, 5 wanted and 4 taken, nothing
          // is saved, but the message below appears.
          if (taken != before) {
            savedWindowScale_ = taken;
            save("display.window_scale", std::to_string(taken));
          }
          // After save, because a successful save clears the status line and would wipe this
          // message.
          if (taken != wanted) {
            // One line of the menu: the entry shows the largest size that does.
            showStatus(sizeText(wanted) + " does not fit the screen");
          }
        }};
    // A size made by hand is shown as it is, in place of the size of the nearest scale.
    hooks.windowSizeText = [sizeText, handMade](int scale) {
      if (const auto size = handMade()) return port::windowSizeText(*size);
      return sizeText(scale);
    };
  }
  if (targets_.setVolume) {
    hooks.volume = {[this] { return shown_.volume; },
                    [this](const int& percent) {
                      shown_.volume = percent;
                      // Volume and mute go together, so the volume can be changed while muted
                      // without turning the sound on.
                      targets_.setVolume(shown_.volume, shown_.mute);
                      save("sound.volume", std::to_string(percent));
                    }};
    hooks.mute = {[this] { return shown_.mute; },
                  [this](const bool& on) {
                    shown_.mute = on;
                    targets_.setVolume(shown_.volume, shown_.mute);
                    save("sound.mute", onOff(on));
                  }};
  }
  if (targets_.setVoice) {
    hooks.voice = {voiceNames(),
                   {[this] { return std::string(port::voiceName(shown_.voice)); },
                    [this](const std::string& name) {
                      const std::optional<port::Voice> voice = port::findVoice(name);
                      // An unknown name changes nothing and saves nothing.
                      if (!voice) return;
                      shown_.voice = *voice;
                      targets_.setVoice(*voice);
                      save("sound.voice", name);
                    }}};
  }
  if (targets_.setGameSpeed) {
    hooks.gameSpeed = {[this] { return shown_.speedPercent; },
                       [this](const int& percent) { setGameSpeed(percent); }};
  }
  port::addStandardPages(menu_, hooks);
}

// Calls targets_.setGameSpeed without a check: both callers make sure that it is set.
void PortOverlay::setGameSpeed(int percent) {
  shown_.speedPercent = percent;
  targets_.setGameSpeed(percent);
  save("play.speed_percent", std::to_string(percent));
}

void PortOverlay::stepGameSpeed() {
  if (targets_.setGameSpeed) setGameSpeed(port::nextGameSpeed(shown_.speedPercent));
}

// Without controls or key names there is no page and controlsPage_ stays null, which is why its
// other uses test it first.
void PortOverlay::addControlsPage() {
  if (targets_.controls == nullptr || targets_.keyNames == nullptr) return;
  port::input::ControlsPageHooks hooks;
  hooks.saveBinding = [this](const std::string& name, const std::vector<std::string>& keys) {
    // With no function to save through, the answer is success, so the change is not reported as a
    // failure.
    return saveBinding_ ? saveBinding_(name, keys) : Result<void>();
  };
  hooks.saveValue = [this](const std::string& name, const std::string& value) {
    return saveSetting_ ? saveSetting_("controls." + name, value) : Result<void>();
  };
  hooks.padNames = targets_.padNames;
  controlsPage_ = std::make_unique<port::input::ControlsPage>(menu_, *targets_.controls,
                                                              *targets_.keyNames, hooks);
}

port::PictureOptions PortOverlay::picture() const {
  port::PictureOptions picture;
  // A palette name that is not found falls back to the palette the run started with.
  picture.palette = port::findPalette(shown_.palette).value_or(startPalette_);
  // The position of a name is its mode: the third name gives ScalingMode 2. With no match, the
  // default of PictureOptions stays.
  for (std::size_t mode = 0; mode < scalingNames_.size(); ++mode) {
    if (scalingNames_[mode] == shown_.scaling)
      picture.scaling = static_cast<port::ScalingMode>(mode);
  }
  picture.scanlines = shown_.scanlines;
  return picture;
}

// A success clears the status line, so an earlier failure does not linger; with no save function
// the line is left alone.
void PortOverlay::save(const std::string& name, const std::string& value) {
  if (!saveSetting_) return;
  const Result<void> saved = saveSetting_(name, value);
  showStatus(saved ? std::nullopt : std::optional<std::string>(saved.reason()));
}

void PortOverlay::showStatus(const std::optional<std::string>& status) {
  if (status) {
    menu_.setStatus(*status);
  } else {
    menu_.clearStatus();
  }
}

// Only opening resets the status line.
void PortOverlay::toggleMenu() {
  if (menu_.isOpen()) {
    menu_.close();
    return;
  }
  menu_.open();
  // What was said the last time is old news; why settings cannot be saved is not.
  showLastingStatus();
}

void PortOverlay::showLastingStatus() {
  if (settingsStatus_.empty()) {
    menu_.clearStatus();
  } else {
    menu_.setStatus(settingsStatus_);
  }
}

void PortOverlay::act(port::MenuAction action) {
  // The id is copied because the action may change the page or close the menu.
  const std::string before = menu_.isOpen() ? menu_.currentPage().id() : std::string();
  menu_.act(action);
  // What a page said is about that page (a binding refused on the Controls page): the next page
  // shows only why settings cannot be saved.
  if (menu_.isOpen() && menu_.currentPage().id() != before) showLastingStatus();
}

// A Controls page waiting for a key gets it first, with Escape and Backspace pointed out to it. If
// it does not take the key, the key acts on the menu as usual.
void PortOverlay::menuKey(SDL_Keycode key, const port::input::HostKey& hostKey) {
  const port::MenuKey menuKey = menuKeyOf(key);
  if (controlsPage_ && controlsPage_->waitingForKey() &&
      controlsPage_->takeKey(hostKey, menuKey == port::MenuKey::Escape,
                             menuKey == port::MenuKey::Backspace)) {
    return;
  }
  if (const std::optional<port::MenuAction> action = port::menuActionForKey(menuKey)) act(*action);
}

void PortOverlay::menuAction(port::MenuAction action) { act(action); }

void PortOverlay::windowResizedByHand() {
  if (!targets_.windowScale) return;
  const int nearest = targets_.windowScale();
  shown_.windowScale = nearest;
  // Dragging a window's edge can bring many sizes that share one nearest scale; only a new nearest
  // scale is saved. Going from 3 to 4 writes once.
  if (nearest == savedWindowScale_) return;
  savedWindowScale_ = nearest;
  save("display.window_scale", std::to_string(nearest));
}

// True only if the Controls page was waiting and took the button; otherwise the button is still
// free for the menu or the game.
bool PortOverlay::takeButton(port::input::PadButton button) {
  return controlsPage_ && controlsPage_->waitingForButton() && controlsPage_->takeButton(button);
}

void PortOverlay::padsChanged() {
  if (controlsPage_) controlsPage_->refresh();
}

void PortOverlay::showMessage(std::string text, int64_t now_ns, int64_t shownFor_ns) {
  message_.show(std::move(text), now_ns, shownFor_ns);
}

// Shown from time 0 to the largest int64_t, so it never runs out by itself; an empty text takes it
// away.
void PortOverlay::setLastingMessage(std::string text) {
  if (text.empty()) {
    lasting_.hide();
  } else {
    lasting_.show(std::move(text), 0, std::numeric_limits<int64_t>::max());
  }
}

// Returns true when the overlay differs from the one drawn last, so an unchanged one need not be
// shown again.
bool PortOverlay::update(bool paused, int64_t now_ns, const port::PracticeView* practice) {
  // A message past its time is hidden so that its text is empty and nextChange_ns stops reporting
  // a moment already gone.
  if (!message_.text().empty() && !message_.isShown(now_ns)) message_.hide();
  port::OverlayContent content;
  content.menu = &menu_;
  content.paused = paused;
  // A lasting message covers a passing one, whose time runs on meanwhile.
  content.message = lasting_.isShown(now_ns) ? &lasting_ : &message_;
  content.now_ns = now_ns;
  content.practice = practice;
  port::drawPortOverlay(content, drawn_);
  // After the overlay is drawn, so that this drawing lies on top of the menu.
  if (drawOverMenu_ && menu_.isOpen()) drawOverMenu_(drawn_);
  overlay_.copyFrom(drawn_);
  if (overlay_.version() == drawnVersion_) return false;
  drawnVersion_ = overlay_.version();
  overlayClear_ = overlay_.isClear();
  return true;
}

// When the passing message ends and update has to run again. The lasting message has no end and is
// not counted.
std::optional<int64_t> PortOverlay::nextChange_ns() const {
  if (message_.text().empty()) return std::nullopt;
  return message_.until_ns();
}

// With a clear overlay this returns the caller's own picture without copying. Otherwise the result
// is composed_, which the next call overwrites, so the reference must not be kept. It relies on
// update having run for the current overlay.
const Screen::Pixels& PortOverlay::compose(const Screen::Pixels& picture) {
  if (overlayClear_) return picture;
  const auto plane = overlay_.pixels();
  for (std::size_t i = 0; i < composed_.size(); ++i) {
    composed_[i] = plane[i] == port::Overlay::kClear ? picture[i] : plane[i];
  }
  return composed_;
}

}  // namespace vexar::pc::sdl
