#pragma once

#include <optional>
#include <string_view>

#include "game/flow/game_state.h"

namespace vexar {

// The screens of the game. A routine that "goes to" another screen returns the next Scene and
// runGame() calls it, so the call stack never grows with play time.
enum class Scene {
  StartUp,
  Menu,
  GameInfo,
  NewGame,
  SetUpSector1,
  Sector1Loop,
  RestartAfterLoss,
  GameOver,
  SetUpSector2,
  Sector2Loop,
  SetUpSector3,
  Sector3Loop,
  Ending,
  Exit,
};

// The scene's name as scripts and dumps see it: credits menu gameInfo newGame sector1 sector2
// sector3 gameOver ending (and exit). A restart after a lost life belongs to its sector.
std::string_view sceneName(Scene scene, Sector sector);

}  // namespace vexar
