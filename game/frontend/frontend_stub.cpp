// Placeholder until the front end lands.
#include "game/state/scenes.h"

namespace vexar {

Scene runOptionsMenu(Game& game) {
  game.pc.keyboard.readKey();
  game.pc.screen.clearScreen();
  game.pc.endProgram();
  return Scene::Exit;
}

Scene showGameInfo(Game&) { return Scene::Menu; }

}  // namespace vexar
