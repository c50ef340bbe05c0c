/*
 * Maps the menu's keys to actions through a stateless switch, in which keys may share an action,
 * as Enter and Space both choose.
 */
#include "port/menu/menu_action.h"

namespace vexar::port {

std::optional<MenuAction> menuActionForKey(MenuKey key) {
  switch (key) {
    case MenuKey::Up:
      return MenuAction::Up;
    case MenuKey::Down:
      return MenuAction::Down;
    case MenuKey::Left:
      return MenuAction::Left;
    case MenuKey::Right:
      return MenuAction::Right;
    case MenuKey::Enter:
    case MenuKey::Space:
      return MenuAction::Choose;
    case MenuKey::Escape:
    case MenuKey::Backspace:
      return MenuAction::Back;
    case MenuKey::F1:
      return MenuAction::Close;
    // Named instead of left to a default, so the switch covers the whole enum.
    case MenuKey::Other:
      break;
  }
  return std::nullopt;
}

}  // namespace vexar::port
