#pragma once

#include <cstdint>
#include <string>

#include "game/pc/clock.h"
#include "game/pc/pc.h"

namespace vexar::pc {

// What a backend counted during the run, for --stats at exit. The program itself measures wall
// time, game time and CPU time; a backend without a window or audio device keeps the defaults.
struct WindowStats {
  int64_t framesPresented = 0;
  int64_t longestPresentGap_ns = 0;  // the longest wall time between two presents
  int64_t audioUnderruns = 0;
  bool closedByPlayer = false;  // the player closed the window (or chose Quit VEXAR)
};

// Where the emulated PC meets the host: the window (sdl/) or the headless runner (headless/).
// A backend hears every checkpoint of the clock; there it presents the screen, feeds keys,
// keeps game time in step with wall time (the window) or runs the script (headless).
class Backend : public ClockListener {
 public:
  // Called once, before the game starts.
  virtual void attach(Pc& pc) = 0;
  // Called once when the game has ended by itself (ESC in the menu).
  virtual void finish() {}
  // The counters for --stats, read once at exit.
  virtual WindowStats stats() const { return {}; }
  // After the run: `text` shown for a moment before the window closes (a replay's end); the
  // player may close it sooner. Nothing without a window.
  virtual void sayBeforeClosing(const std::string& /*text*/) {}
};

}  // namespace vexar::pc
