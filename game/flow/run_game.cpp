/*
 * Drives the game by table lookup: a loop feeds the scene each routine returns into the next
 * lookup, and the jump step is found through the same module list. Both searches stop at the first
 * match, so order decides between duplicates.
 */
#include <string>

#include "game/flow/scene_table.h"
#include "game/pc/platform_error.h"

namespace vexar {

std::string_view sceneName(Scene scene, Sector sector) {
  switch (scene) {
    case Scene::StartUp:
      return "credits";
    case Scene::Menu:
      return "menu";
    case Scene::GameInfo:
      return "gameInfo";
    case Scene::NewGame:
      return "newGame";
    case Scene::SetUpSector1:
    case Scene::Sector1Loop:
      return "sector1";
    case Scene::SetUpSector2:
    case Scene::Sector2Loop:
      return "sector2";
    case Scene::SetUpSector3:
    case Scene::Sector3Loop:
      return "sector3";
    case Scene::RestartAfterLoss:
      // One restart scene serves every sector, so the sector picks the name; None and
      // ControlCentre fall to sector1.
      return sector == Sector::Two ? "sector2" : sector == Sector::Three ? "sector3" : "sector1";
    case Scene::GameOver:
      return "gameOver";
    case Scene::Ending:
      return "ending";
    case Scene::Exit:
      return "exit";
  }
  return "exit";
}

Scene runScene(Game& game, Scene scene) {
  if (scene == Scene::Exit) return Scene::Exit;
  for (const GameModule& module : game.modules) {
    for (const SceneEntry& entry : module.scenes) {
      if (entry.scene == scene) return entry.run(game);
    }
  }
  throw pc::PlatformError("runScene: no routine for scene " +
                          std::to_string(static_cast<int>(scene)));
}

// The assignment waits for the routine to return, so a routine that throws leaves game.scene as it
// was.
void runScenes(Game& game) {
  while (game.scene != Scene::Exit) game.scene = runScene(game, game.scene);
}

void runRoomJumpStep(Game& game) {
  const int room = game.state.room;
  for (const GameModule& module : game.modules) {
    for (const JumpStepEntry& entry : module.jumpSteps) {
      // Both ends count: a row 21-24 takes room 24 but not 25.
      if (room >= entry.firstRoom && room <= entry.lastRoom) {
        entry.step(game);
        return;
      }
    }
  }
}

}  // namespace vexar
