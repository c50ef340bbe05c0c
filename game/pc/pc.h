#pragma once

#include "game/pc/clock.h"
#include "game/pc/keyboard.h"
#include "game/pc/random.h"
#include "game/pc/screen.h"
#include "game/pc/speaker.h"

namespace vexar::pc {

// The emulated PC: everything the game may use. One exists per run; the game reaches it through
// its Game context, the backends through a reference.
class Pc {
 public:
  explicit Pc(const CostTable& costs = gameCosts())
      : clock(costs), screen(clock), speaker(clock), keyboard(clock), random(clock) {}
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Clock clock;
  Screen screen;
  Speaker speaker;
  Keyboard keyboard;
  Random random;

  // Stops the sound and gives the display back. The caller then leaves the program (the menu
  // returns Scene::Exit).
  void endProgram() {
    clock.checkpoint();
    speaker.stop();
    screen.close();
    ended_ = true;
  }
  bool ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace vexar::pc
