// The steps that the room routines of all three sectors share, and the disk-code award.
#include "game/pc/keyboard.h"
#include "game/play/play.h"
#include "game/play/scenery.h"

namespace vexar {

namespace {}  // namespace

void standOnFloor(Game& game) {
  GameState& s = game.state;
  s.heroY = s.heroFloorY;
  s.bugY = s.heroFloorY;
}

bool spaceOnChamberSpot(const Game& game, int chamberX) {
  return game.state.lastKey == pc::keys::kSpace && game.state.heroX == chamberX;
}

void collectDiskCode(Game& game, int diskX, int GameState::*stillThere) {
  GameState& s = game.state;
  if (s.heroX != diskX || s.*stillThere != 1) return;
  awardDiskCode(game);
  s.*stillThere = 0;
  s.diskCodes += 1;
}

void awardDiskCode(Game& game) {
  auto& s = game.state;
  // A rising pickup tone, 200 Hz to 299 Hz; with sound off the run ends after its first pass.
  for (int frequency_hz = 200; frequency_hz <= 300; frequency_hz += 3) {
    if (s.soundEffectsOn != 1) break;
    game.pc.speaker.playTone(frequency_hz, 0.05);
  }
  // A blank block becomes the hero's background, so his next step erases the code's picture.
  captureBlankBlock(game, game.images.heroBackground);
  s.score += 1000;
  showScore(game);
}

}  // namespace vexar
