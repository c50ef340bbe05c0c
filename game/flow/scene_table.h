#pragma once

#include <span>

#include "game/flow/game.h"

namespace vexar {

// The routine behind a Scene: it runs the screen and returns the scene to go to next.
using SceneRoutine = Scene (*)(Game&);

// One row of a module's scene table: each module of the game (front end, play, each sector)
// declares the scenes it owns, and the trampoline reads the tables. So flow/ knows the names of
// the scenes but none of the screens behind them.
struct SceneEntry {
  Scene scene = Scene::Exit;
  SceneRoutine run = nullptr;
};

// The work of one jump step in the rooms firstRoom-lastRoom (their bug step, then their check):
// each sector hands its own to the hero's jump this way, so play/ knows no sector.
struct JumpStepEntry {
  int firstRoom = 0;
  int lastRoom = 0;
  void (*step)(Game&) = nullptr;
};

// What one module of the game brings to the trampoline.
struct GameModule {
  std::span<const SceneEntry> scenes;
  std::span<const JumpStepEntry> jumpSteps;
};

// Runs `scene` by the module of game.modules that has it; a scene no module has is a
// programming error.
Scene runScene(Game& game, Scene scene);

// Runs the game from game.scene until Exit, one scene after another: the call stack never grows
// with play time.
void runScenes(Game& game);

// The jump-step work of the current room (game.state.room), or nothing for a room no module
// names.
void runRoomJumpStep(Game& game);

}  // namespace vexar
