#pragma once

#include <cstdint>

#include "game/images/images.h"
#include "game/platform/machine.h"
#include "game/state/game_state.h"
#include "game/state/scene.h"

namespace vexar {

// Everything a game routine works on: the state record, the image buffers and the emulated PC.
// Game routines are free functions taking Game& and nothing else.
struct Game {
  explicit Game(platform::Machine& machine) : pc(machine) {}

  GameState state;
  Images images;
  platform::Machine& pc;

  // Bookkeeping of the port, not of the original: the scene being run, and the number of
  // play-loop passes begun (playerFrame calls), for scripts, dumps and tests.
  Scene scene = Scene::StartUp;
  int64_t frame = 0;
};

// Runs the game from start-up until it ends (ESC in the menu), one scene after another.
void runGame(Game& game);

// The routine of each scene; returns the next scene.
Scene runScene(Game& game, Scene scene);

}  // namespace vexar
