#pragma once

#include "game/pc/screen.h"

namespace vexar::pc {

// The curtain wipes: a magenta line sweeps down from y 46 to the bottom in 53 passes of 3 rows,
// blacking out what lies above it. Only rows 43-199 of the wiped areas change.

// Clears the play area (x 67-319) and the status column (x 0-59).
void wipeScreen(Screen& screen);
// Clears the play area alone.
void wipePlayArea(Screen& screen);

}  // namespace vexar::pc
