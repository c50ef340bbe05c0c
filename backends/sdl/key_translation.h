#pragma once

// Which host keys are which PC keys: pure functions over SDL's key codes (no SDL calls), so the
// table is tested without a display.
//
// Keys are taken by the character they type on the user's layout: printable characters come
// from text input (so a French keyboard's A is "a", and Shift gives capitals), the keys without
// a character from key-down events. The port's own keys (fullscreen, screenshot, pause) are
// decided first and never reach the game.

#include <SDL_keycode.h>

#include <optional>
#include <string>
#include <string_view>

#include "port/input/control_context.h"
#include "port/input/game_controls.h"
#include "port/input/host_keys.h"

namespace vexar::pc {

enum class PortKey { None, ToggleFullscreen, Screenshot, Pause, SlowMotion, FrameAdvance };

// Alt+Enter and F11 toggle fullscreen, F12 writes a screenshot, Pause/Break pauses, F6 steps
// the game's speed through 100, 75, 50 and 25 % of real time, F7 advances a paused game by one
// frame (F6 and F7 with Ctrl, Alt or the system key held are left to the desktop).
PortKey portKeyFor(SDL_Keycode key, Uint16 modifiers);

// The game key typed by a text-input event: one printable ASCII character (letters in their
// case, digits, SPACE, punctuation). Anything else (accented letters, several characters from an
// input method, control characters) is not a key of the PC's game and gives nothing.
std::optional<PcKey> gameKeyFromText(std::string_view utf8);

// The game key of a key-down without a character: Enter 13, ESC 27, the cursor keys as code 0 +
// scan code (up 72, down 80, left 75, right 77). Printable keys give nothing here (they arrive as
// text), nor do port keys.
std::optional<PcKey> gameKeyFromKeyDown(SDL_Keycode key, Uint16 modifiers);

// What a key-down types in `context` once the player's controls are applied, when it types
// through its key-down: a bound key types its action's key in place of its own character (the
// text input that follows it is then not typed: `bound`); a key without a character types as
// gameKeyFromKeyDown says, cursor Left and Right walking in play with cursor_walk. Nothing for
// the port's keys, and for printable keys that are not bound (they type through text input).
struct KeyDownKey {
  PcKey key;
  bool bound = false;
};
std::optional<KeyDownKey> gameKeyForKeyDown(SDL_Keycode key, Uint16 modifiers,
                                            const port::input::ControlsConfig& controls,
                                            port::input::ControlContext context);

// SDL's names for its keys, as bindings give them ("Right", "D", "Keypad 4"): a key is its
// key code, which follows the layout.
class SdlKeyNames final : public port::input::KeyNames {
 public:
  std::optional<port::input::KeyCode> codeOf(std::string_view name) const override;
  std::string nameOf(port::input::KeyCode code) const override;
};

inline port::input::KeyCode keyCodeOf(SDL_Keycode key) {
  return port::input::KeyCode{static_cast<int>(key)};
}

}  // namespace vexar::pc
