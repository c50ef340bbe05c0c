// Placeholder until sector 2 lands: a win of sector 1 leads back to the menu.
#include "game/play/play.h"
#include "game/state/scenes.h"

namespace vexar {

Scene setUpSector2(Game&) { return Scene::Menu; }
Scene sector2Loop(Game&) { return Scene::Menu; }

void sector2JumpStep(Game&) {}

}  // namespace vexar
