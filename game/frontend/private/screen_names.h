#pragma once

// What the front end's screens share below frontend.h: the PC's colours and put actions by their
// short names, as every drawing call of the credits screen, the menu and the pages uses them.

#include "game/frontend/frontend.h"
#include "game/pc/screen.h"

namespace vexar {

using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;
using pc::PutAction;

}  // namespace vexar
