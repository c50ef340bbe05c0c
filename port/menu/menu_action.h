#pragma once

// The port menu's one list of actions. Keys, gamepad buttons and touches all end up as these,
// so the menu behaves the same whatever drives it.

#include <optional>

namespace vexar::port {

enum class MenuAction {
  Up,      // the entry above
  Down,    // the entry below
  Left,    // a setting's previous value
  Right,   // a setting's next value; opens a page like Choose
  Choose,  // run an action, open a page, flip or cycle a setting
  Back,    // to the page before; on the main page, closes the menu
  Close,   // closes the menu from any page
};

// The host keys the menu listens to. Each backend maps its own keys (SDL's, the browser's) to
// these; any other key is Other.
enum class MenuKey {
  Up,
  Down,
  Left,
  Right,
  Enter,
  Space,
  Escape,
  Backspace,
  F1,
  Other,
};

// What a key does in the menu: cursor keys move and change values, Enter and SPACE choose,
// ESC and Backspace go back, F1 (the key that opened the menu) closes it. Nothing for Other.
std::optional<MenuAction> menuActionForKey(MenuKey key);

}  // namespace vexar::port
