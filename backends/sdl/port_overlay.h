#pragma once

// The port's menu and overlay in the window: F1's menu, its pages wired to the window's picture,
// sound and controls and each change saved; "Paused"; a message for a moment (a screenshot's
// path) or for as long as it holds (a pad pulled out). All of it is drawn on the overlay plane,
// which the window lays over the game's picture when it presents: the game's framebuffer is
// never touched, so screenshots, dumps and replays are the same with or without it.
//
// No SDL here beyond its key codes: the window hands in its setters, so this is tested without a
// display. While the menu is open the window holds the game still (the pacer's host hold) and
// gives every key to the menu; closing it lets the game go on at the game time it stopped at.

#include <SDL_keycode.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/window.h"
#include "game/pc/screen.h"
#include "port/display/output_geometry.h"
#include "port/display/picture_options.h"
#include "port/input/controls_page.h"
#include "port/input/game_controls.h"
#include "port/input/host_keys.h"
#include "port/input/pad_buttons.h"
#include "port/menu/menu_action.h"
#include "port/menu/overlay.h"
#include "port/menu/port_menu.h"
#include "port/menu/practice_view.h"
#include "port/menu/timed_message.h"
#include "port/sound/voice.h"

namespace vexar::pc::sdl {

// The key that opens and closes the menu.
inline constexpr SDL_Keycode kMenuKey = SDLK_F1;

// The menu's key for an SDL key: cursor keys, Enter (and the keypad's), SPACE, ESC, Backspace,
// F1; Other for the rest.
port::MenuKey menuKeyOf(SDL_Keycode key);

// What the menu changes in the window: the window backend gives each.
struct PortMenuTargets {
  std::function<void(const port::PictureOptions&)> setPicture;  // shown at the next present
  // Fullscreen on or off; returns whether the window is fullscreen afterwards (a host may
  // refuse). Without them the Display page has no fullscreen line.
  std::function<bool(bool on)> setFullscreen;
  std::function<bool()> fullscreen;
  // The window's size: scale x 320 x 240 (1-10), or the largest that fits the screen; returns
  // the scale taken. The scale it has now (the nearest, for a size made by hand), and the size
  // the player made by hand, if they did.
  std::function<int(int scale)> setWindowScale;
  std::function<int()> windowScale;
  std::function<std::optional<port::WindowSize>()> handMadeSize;
  // The sound as the player set it: volume 0-100, mute, voice.
  std::function<void(int volume_percent, bool mute)> setVolume;
  std::function<void(port::Voice voice)> setVoice;
  std::function<void()> quit;  // Quit VEXAR: the window ends the run as a close would
  // Slow motion: the game at this percentage of real time (one of port::kGameSpeeds_percent).
  std::function<void(int percent)> setGameSpeed;
  // The Controls page: the run's controls (changed in place), the host's key names, the pads.
  port::input::ControlsConfig* controls = nullptr;
  const port::input::KeyNames* keyNames = nullptr;
  std::function<std::vector<std::string>()> padNames;
};

class PortOverlay {
 public:
  // The menu shows the settings `options` starts the window with, and saves each change
  // through its saveSetting / saveBinding.
  PortOverlay(const WindowOptions& options, PortMenuTargets targets);
  PortOverlay(const PortOverlay&) = delete;
  PortOverlay& operator=(const PortOverlay&) = delete;

  // --- The menu ---
  bool menuOpen() const { return menu_.isOpen(); }
  // F1: opens the menu at its main page, or closes it.
  void toggleMenu();
  // A key went down while the menu is open. The Controls page takes it first while it waits for
  // a key to bind; else the menu's action for it, if it has one.
  void menuKey(SDL_Keycode key, const port::input::HostKey& hostKey);
  // The pad in the menu: an action; a button for the Controls page (true when it took it).
  void menuAction(port::MenuAction action);
  bool takeButton(port::input::PadButton button);
  // Pads came or went: the Controls page lists them.
  void padsChanged();
  // F6: the game's next speed (100, 75, 50, 25 %), set and saved as the menu does.
  void stepGameSpeed();
  int gameSpeed_percent() const { return shown_.speedPercent; }
  port::PortMenu& menu() { return menu_; }
  const port::PortMenu& menu() const { return menu_; }

  // The player resized the window by hand: its nearest scale is saved (the next start opens at
  // it), and the menu shows the size it has.
  void windowResizedByHand();

  // --- Messages ---
  // Shown from `now_ns` for two seconds, or `shownFor_ns`.
  void showMessage(std::string text, int64_t now_ns,
                   int64_t shownFor_ns = port::TimedMessage::kShownFor_ns);
  // Shown until it is replaced by "" (what the game waits for: a pad).
  void setLastingMessage(std::string text);

  // --- The plane ---
  // Draws what is shown at `now_ns` (`paused`: "Paused"; `practice`: the speed, the timer, the
  // ghost). True when a pixel changed since the last call: the window must present again.
  bool update(bool paused, int64_t now_ns, const port::PracticeView* practice = nullptr);
  // When update() must run again with no event meanwhile (a message goes); nothing: never.
  std::optional<int64_t> nextChange_ns() const;
  // What the window shows: `picture` with the overlay over it (`picture` itself while the
  // overlay is clear).
  const Screen::Pixels& compose(const Screen::Pixels& picture);
  const port::Overlay& overlay() const { return overlay_; }
  // The picture laid over the plane (a save's), which the window draws at its own resolution.
  const port::OverlayInset* inset() const {
    return overlay_.inset() ? &*overlay_.inset() : nullptr;
  }

 private:
  // The run's values of the settings the menu shows.
  struct Shown {
    bool fullscreen = false;
    std::string scaling;
    int windowScale = 3;
    std::string palette;
    bool scanlines = false;
    int volume = 100;
    bool mute = false;
    port::Voice voice = port::Voice::Clean;
    int speedPercent = 100;
  };

  void addPages();
  void addControlsPage();
  port::PictureOptions picture() const;
  void save(const std::string& name, const std::string& value);
  void setGameSpeed(int percent);
  void showStatus(const std::optional<std::string>& status);
  // The status line as it stands on any page: why settings cannot be saved, or nothing.
  void showLastingStatus();
  // A menu action; a page left takes its own status line with it.
  void act(port::MenuAction action);

  PortMenuTargets targets_;
  std::vector<std::string> scalingNames_;
  port::PaletteRgb startPalette_;
  decltype(WindowOptions::saveSetting) saveSetting_;
  decltype(WindowOptions::saveBinding) saveBinding_;
  decltype(WindowOptions::drawOverMenu) drawOverMenu_;
  std::string settingsStatus_;
  Shown shown_;
  int savedWindowScale_ = 0;  // the window scale the settings hold (0: not known)
  port::PortMenu menu_;
  std::unique_ptr<port::input::ControlsPage> controlsPage_;
  port::TimedMessage message_;
  port::TimedMessage lasting_;
  port::Overlay drawn_;    // drawn afresh at each update
  port::Overlay overlay_;  // what is shown: its version moves only when a pixel did
  bool overlayClear_ = true;
  uint64_t drawnVersion_ = 0;
  Screen::Pixels composed_{};
};

}  // namespace vexar::pc::sdl
