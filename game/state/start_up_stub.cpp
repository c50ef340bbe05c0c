// Placeholder until the front end lands: opens the screen and goes to the menu.
#include "game/state/scenes.h"

namespace vexar {

Scene startUp(Game& game) {
  game.pc.screen.openScreen();
  game.pc.screen.clearScreen();
  return Scene::Menu;
}

}  // namespace vexar
