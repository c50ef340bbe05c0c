/*
 * Runs the game as a chain of scenes. runGame hands the current scene to runScene, which calls its
 * routine and gets back the scene to go to next, until that is Scene::Exit. sceneName turns a
 * scene into a text label.
 */
#include "game/state/scenes.h"

namespace vexar {

std::string_view sceneName(Scene scene, int sector) {
  switch (scene) {
    case Scene::StartUp: return "credits";
    case Scene::Menu: return "menu";
    case Scene::GameInfo: return "gameInfo";
    case Scene::NewGame: return "newGame";
    case Scene::SetUpSector1:
    case Scene::Sector1Loop: return "sector1";
    case Scene::SetUpSector2:
    case Scene::Sector2Loop: return "sector2";
    case Scene::SetUpSector3:
    case Scene::Sector3Loop: return "sector3";
    case Scene::RestartAfterLoss:
      // A restart has no sector of its own, so the argument decides: 2 and 3 give their own names,
      // any other value "sector1".
      return sector == 2 ? "sector2" : sector == 3 ? "sector3" : "sector1";
    case Scene::GameOver: return "gameOver";
    case Scene::Ending: return "ending";
    case Scene::Exit: return "exit";
  }
  return "exit";
}

Scene runScene(Game& game, Scene scene) {
  switch (scene) {
    case Scene::StartUp: return startUp(game);
    case Scene::Menu: return runOptionsMenu(game);
    case Scene::GameInfo: return showGameInfo(game);
    case Scene::NewGame: return newGame(game);
    case Scene::SetUpSector1: return setUpSector1(game);
    case Scene::Sector1Loop: return sector1Loop(game);
    case Scene::RestartAfterLoss: return restartAfterLoss(game);
    case Scene::GameOver: return gameOver(game);
    case Scene::SetUpSector2: return setUpSector2(game);
    case Scene::Sector2Loop: return sector2Loop(game);
    case Scene::SetUpSector3: return setUpSector3(game);
    case Scene::Sector3Loop: return sector3Loop(game);
    case Scene::Ending: return playEnding(game);
    case Scene::Exit: return Scene::Exit;
  }
  // Reached only by a value outside the enumerators above; it ends the loop in runGame.
  return Scene::Exit;
}

// game.scene is assigned after the routine returns, so meanwhile it still holds the scene being
// run.
void runGame(Game& game) {
  while (game.scene != Scene::Exit) game.scene = runScene(game, game.scene);
}

}  // namespace vexar
