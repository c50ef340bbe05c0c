// Placeholder until sector 3 lands.
#include "game/play/play.h"
#include "game/state/scenes.h"

namespace vexar {

Scene setUpSector3(Game&) { return Scene::Menu; }
Scene sector3Loop(Game&) { return Scene::Menu; }
Scene playEnding(Game&) { return Scene::SetUpSector1; }

void sector3JumpStep(Game&) {}

}  // namespace vexar
