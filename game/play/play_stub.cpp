// Placeholder until sector 1 lands.
#include "game/state/scenes.h"

namespace vexar {

// Each scene here leads straight back to the menu and leaves the Game it receives untouched.
Scene newGame(Game&) { return Scene::Menu; }
Scene setUpSector1(Game&) { return Scene::Menu; }
Scene sector1Loop(Game&) { return Scene::Menu; }
Scene restartAfterLoss(Game&) { return Scene::Menu; }
Scene gameOver(Game&) { return Scene::Menu; }

}  // namespace vexar
