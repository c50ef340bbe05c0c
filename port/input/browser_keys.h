#pragma once

// The browser's keyboard, as the page hands it over raw: a KeyboardEvent's `key` (what the
// player's layout types: "a", "A", "Enter", "ArrowLeft", "é"), its `code` (the physical key:
// "KeyA", "Numpad4") and its modifiers. Which are the port's keys, which type a game key, and
// the names bindings give them: pure functions, as key_translation is for the window's SDL keys.
//
// Keys are taken by the character they type, so the player's layout decides, as in the window.
// Any key with Ctrl, Alt or Meta held (AltGr aside) is the browser's (Alt+Left goes back, Ctrl+R
// reloads), as is a key that types no character and is not the game's (Tab, a function key the
// page does not use).
//
// A binding names a key as the window's SDL does ("D", "Right", "Keypad 4", "Left Shift"), so
// one vexar.toml's [controls] binds the same keys in the window and in the page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/pc/keyboard.h"
#include "port/input/control_context.h"
#include "port/input/game_controls.h"
#include "port/input/host_keys.h"

namespace vexar::port::input {

struct BrowserKeyEvent {
  std::string_view key;   // KeyboardEvent.key
  std::string_view code;  // KeyboardEvent.code ("" where the browser gives none)
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool altGraph = false;  // getModifierState('AltGraph'): Ctrl+Alt that types a character
  bool shift = false;
};

// The port's keys in the page: Alt+Enter and F11 fullscreen, Pause, F1 the port menu, F5 quick
// save, F9 quick load, F8 held rewinds, F12 a screenshot, F6 slow motion, F7 a frame while
// paused.
enum class BrowserPortKey {
  None,
  Fullscreen,
  Pause,
  Menu,
  QuickSave,
  QuickLoad,
  Rewind,
  Screenshot,
  SlowMotion,    // F6: the game's next speed
  FrameAdvance,  // F7: while paused, the next picture
};

struct BrowserKey {
  BrowserPortKey port = BrowserPortKey::None;
  std::optional<pc::PcKey> game;  // the game key it types, bindings applied
  // A key that types a character, the game's or not (é): it counts as a key for the start.
  bool character = false;
};

// What a key is where the game is (`context`), with the player's `controls`: a port key first,
// then a bound key types its action's key, then Enter, ESC, the cursor keys (Left and Right
// walking in play with cursor_walk) and the printable ASCII characters as typed.
BrowserKey translateBrowserKey(const BrowserKeyEvent& event, const ControlsConfig& controls,
                               ControlContext context);

// The port keys' names as the page tells them to its own handlers ("fullscreen", "F5"), ""
// for none.
std::string_view browserPortKeyName(BrowserPortKey key);

// The browser's keys named as the window's SDL names its keys: a letter or another character
// is its capital ("D", ";"), the others by their SDL names ("Right", "Keypad 4", "Return").
class BrowserKeyNames final : public KeyNames {
 public:
  std::optional<KeyCode> codeOf(std::string_view name) const override;
  std::string nameOf(KeyCode code) const override;
};

// The names of the keys without a character ("Return", "Keypad 4"), each one SDL knows.
std::vector<std::string_view> browserNamedKeys();

// The key of a key event as bindings name it, or nothing for a key no binding can name.
std::optional<HostKey> browserHostKey(const BrowserKeyEvent& event);

}  // namespace vexar::port::input
