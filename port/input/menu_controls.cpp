/*
 * Translates a pad button into a menu action through one stateless switch; buttons without a case,
 * such as X, the shoulders and Guide, give nothing.
 */
#include "port/input/menu_controls.h"

namespace vexar::port::input {

std::optional<MenuAction> padMenuAction(PadButton button) {
  switch (button) {
    case PadButton::DPadUp:
      return MenuAction::Up;
    case PadButton::DPadDown:
      return MenuAction::Down;
    case PadButton::DPadLeft:
      return MenuAction::Left;
    case PadButton::DPadRight:
      return MenuAction::Right;
    case PadButton::A:
      return MenuAction::Choose;
    case PadButton::B:
    // Back shares B's action here as it does in play, where both type ESC.
    case PadButton::Back:
      return MenuAction::Back;
    case PadButton::Start:
      return MenuAction::Close;
    default:
      return std::nullopt;
  }
}

}  // namespace vexar::port::input
