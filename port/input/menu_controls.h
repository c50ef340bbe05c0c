#pragma once

// The pad in the port menu: the D-pad (and the stick) moves and changes values, A chooses, B goes
// back, Start closes the menu as it opened it. The game's bindings play no part here: the menu
// is the port's, and always reads the same.

#include <optional>

#include "port/input/pad_buttons.h"
#include "port/menu/menu_action.h"

namespace vexar::port::input {

std::optional<MenuAction> padMenuAction(PadButton button);

}  // namespace vexar::port::input
