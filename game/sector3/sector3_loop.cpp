// Sector 3's frame loop and the deadly fall off the ledge or the platform.
#include "game/pc/wipes.h"
#include "game/play/play.h"
#include "game/sector3/sector3.h"

namespace vexar {

namespace sector3 {

// The hero drops straight down in 2-pixel steps until his top is level with the beam on his
// side of the globe, with a falling tone, and loses a life there.
Scene fallOffEdge(Game& game) {
  GameState& state = game.state;
  auto& screen = game.pc.screen;
  auto& images = game.images;
  screen.captureBlock(state.heroX, state.heroY, state.heroX + 8, state.heroY + 8,
                      images.heroSnapshot);
  // The counter starts where the hero stands and runs with him.
  for (int k = state.heroY; k <= kFallBottomK; k += 2) {
    screen.putBlock(state.heroX, state.heroY, images.heroBackground, pc::PutAction::Set);
    state.heroY += 2;
    screen.captureBlock(state.heroX, state.heroY, state.heroX + 8, state.heroY + 8,
                        images.heroBackground);
    screen.putBlock(state.heroX, state.heroY, images.heroSnapshot, pc::PutAction::Set);
    game.pc.clock.idle(20);
    if (state.soundEffectsOn == 1) game.pc.speaker.playTone(600 - 2 * k, 0.1);
  }
  loseLife(game);
  return state.outcome == Outcome::GameOver ? Scene::GameOver : Scene::RestartAfterLoss;
}

}  // namespace sector3

// The room tests run one after the other on the current room, so a vaporize lets the next
// room's routine run in the same pass. The fall test sits between rooms 31 and 32: a step off
// the ledge falls in the same pass, while a step off the platform, seen by room 33 at the end of
// a pass, falls after the next pass's playerFrame. A jump off the platform marks the fall inside
// playerFrame, so it falls in its own pass.
Scene sector3Loop(Game& game) {
  GameState& state = game.state;
  for (;;) {
    playerFrame(game);  // also charges the pass's fixed logic cost
    if (const auto next = sceneAfterLostLife(game)) return *next;
    if (state.room == 31) sector3::runRoom31(game);
    if (state.fallPending == 1) return sector3::fallOffEdge(game);
    if (state.room == 32) sector3::runRoom32(game);
    if (state.room == 33) sector3::runRoom33(game);
    if (state.sector == Sector::ControlCentre) return Scene::Ending;
    if (state.quitToMenu == 1) {
      pc::wipeScreen(game.pc.screen);
      return Scene::Menu;
    }
    if (const auto next = sceneAfterLostLife(game)) return *next;
  }
}

namespace {
constexpr SceneEntry kSector3Scenes[] = {
    {Scene::SetUpSector3, setUpSector3},
    {Scene::Sector3Loop, sector3Loop},
    {Scene::Ending, playEnding},
};
constexpr JumpStepEntry kSector3JumpSteps[] = {{31, 33, sector3JumpStep}};
}  // namespace

GameModule sector3Module() { return {kSector3Scenes, kSector3JumpSteps}; }

}  // namespace vexar
