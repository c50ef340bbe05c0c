// Sector 2's frame loop: one pass is one frame, with no timer of its own.
#include <optional>

#include "game/pc/wipes.h"
#include "game/play/play.h"
#include "game/sector2/sector2.h"

namespace vexar {

Scene sector2Loop(Game& game) {
  GameState& s = game.state;
  for (;;) {
    playerFrame(game);  // also charges the pass's fixed logic cost
    if (const auto next = sceneAfterLostLife(game)) return *next;

    // Each test reads the room left by the steps before it, so the drop is followed by room 22
    // in the same pass and a vaporize by the next room's first frame.
    if (s.room == 21) sector2::runRoom21(game);
    if (s.dropPending == 1) sector2::dropToRoom22(game);
    if (s.room == 22) sector2::runRoom22(game);
    if (s.room == 23) sector2::runRoom23(game);
    if (s.room == 24) sector2::runRoom24(game);

    // Unlike sector 1, the change of sector is tested before ESC. The exit has already wiped
    // the play area.
    if (s.sector == Sector::Three) return Scene::SetUpSector3;
    if (s.quitToMenu == 1) {
      pc::wipeScreen(game.pc.screen);
      return Scene::Menu;
    }
    if (const auto next = sceneAfterLostLife(game)) return *next;
  }
}

namespace {
constexpr SceneEntry kSector2Scenes[] = {
    {Scene::SetUpSector2, setUpSector2},
    {Scene::Sector2Loop, sector2Loop},
};
constexpr JumpStepEntry kSector2JumpSteps[] = {{21, 24, sector2JumpStep}};
}  // namespace

GameModule sector2Module() { return {kSector2Scenes, kSector2JumpSteps}; }

}  // namespace vexar
