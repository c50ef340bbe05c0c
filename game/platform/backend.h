#pragma once

#include "game/platform/clock.h"
#include "game/platform/machine.h"

namespace vexar::platform {

// Where the emulated PC meets the host: the window (sdl/) or the headless runner (headless/).
// A backend hears every checkpoint of the clock; there it presents the screen, feeds keys,
// keeps game time in step with wall time (the window) or runs the script (headless).
class Backend : public ClockListener {
 public:
  // Called once, before the game starts.
  virtual void attach(Machine& machine) = 0;
  // Called once when the game has ended by itself (ESC in the menu).
  virtual void finish() {}
};

}  // namespace vexar::platform
