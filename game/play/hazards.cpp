#include "game/play/hazards.h"

#include "game/pc/wipes.h"
#include "game/play/play.h"
#include "game/play/scenery.h"

namespace vexar {

namespace {

using pc::kBlack;
using pc::PutAction;

// The pause between the rows of a fall: an empty count from 1 to 10.
constexpr int kFallPauseIterations = 10;

void toneIfSoundOn(Game& game, double frequency_hz, double duration_ticks) {
  if (game.state.soundEffectsOn == 1) game.pc.speaker.playTone(frequency_hz, duration_ticks);
}

// A bug whose left x is bugX touches the hero when it is less than 9 pixels to his right or
// less than 10 to his left; equal x is no hit. Only a hero lower than the hit line can be hit.
bool bugHitsHero(const GameState& s, int bugX, int hitLineY) {
  if (s.heroY <= hitLineY) return false;
  const bool fromRight = s.heroX < bugX && bugX - (s.heroX + 8) < 1;
  const bool fromLeft = bugX < s.heroX && (bugX + 7) - s.heroX > -3;
  return fromRight || fromLeft;
}

void fallAndLoseLife(Game& game) {
  fallIntoGap(game);
  loseLife(game);
}

// One random offset inside the hero's box: dx 1-7, then dy 1-8. Column 0 and row 0 never come up.
struct Offset {
  int dx = 0;
  int dy = 0;
};
Offset randomOffsetInBox(Game& game) {
  Offset offset;
  offset.dx = 1 + static_cast<int>(7 * game.pc.random.randomFraction());
  offset.dy = 1 + static_cast<int>(8 * game.pc.random.randomFraction());
  return offset;
}

// Inverts the block (x, y)-(x + width - 1, y + height - 1) in place, through heroSnapshot.
void invertBlock(Game& game, int x, int y, int width, int height) {
  auto& screen = game.pc.screen;
  screen.captureBlock(x, y, x + width - 1, y + height - 1, game.images.heroSnapshot);
  screen.putBlock(x, y, game.images.heroSnapshot, PutAction::Invert);
}

// Blacks out the hero's 8 x 9 box from the top down.
void wipeHeroBox(Game& game) {
  const auto& s = game.state;
  for (int y = s.heroY; y <= s.heroY + 8; ++y) {
    game.pc.screen.drawLine(s.heroX, y, s.heroX + 7, y, kBlack);
  }
}

}  // namespace

void stepBug(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  screen.putBlock(s.bugX, s.bugY, game.images.bugBackground, PutAction::Set);
  s.bugX += s.bugStep;
  screen.captureBlock(s.bugX, s.bugY, s.bugX + 8, s.bugY + 8, game.images.bugBackground);
  screen.putBlock(s.bugX, s.bugY, game.images.bugImage, PutAction::Set);
  // The turn comes after the draw, so the bug always walks one step past each limit.
  if (s.bugX < s.bugLeft) s.bugStep = -s.bugStep;
  if (s.bugX > s.bugRight) s.bugStep = -s.bugStep;
}

void patrolBug(Game& game, const BugPatrol& patrol) {
  game.state.bugLeft = patrol.bugLeft;
  game.state.bugRight = patrol.bugRight;
  stepBug(game);
}

void checkRoomHazards(Game& game, const RoomHazards& hazards) {
  auto& s = game.state;
  s.jumpStop = 0;

  // Each test runs whatever the ones before it did: a hit and a fall in one check cost two lives.
  if (bugHitsHero(s, s.bugX, hazards.hitLineY)) loseLife(game);
  if (hazards.secondBug && bugHitsHero(s, s.secondBugX, hazards.hitLineY)) loseLife(game);

  for (const Gap& gap : hazards.gaps) {
    if (s.jumpRequested == 0 && gap.gapLow < s.heroX && s.heroX < gap.gapHigh) {
      fallAndLoseLife(game);
    }
  }

  // The floor start is tested inside jumps too: a jump that comes down left of it ends in a fall.
  if (hazards.floorStartX && s.heroX < *hazards.floorStartX && s.heroY == s.heroFloorY) {
    fallAndLoseLife(game);
  }

  // Standing on the chamber spot ends a jump at once (the first step of a jump on the spot, or
  // the step that lands there), so that the room routine can vaporize in the same frame.
  if (hazards.stopX && s.heroX == *hazards.stopX && s.heroY == s.heroFloorY) s.jumpStop = 1;
}

void fallIntoGap(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  auto& images = game.images;
  screen.captureBlock(s.heroX, s.heroY, s.heroX + 8, s.heroY + 8, images.heroSnapshot);
  for (int row = 0; row < 7; ++row) {
    screen.putBlock(s.heroX, s.heroY, images.heroBackground, PutAction::Set);
    s.heroY += 1;
    screen.captureBlock(s.heroX, s.heroY, s.heroX + 8, s.heroY + 8, images.heroBackground);
    screen.putBlock(s.heroX, s.heroY, images.heroSnapshot, PutAction::Set);
    game.pc.clock.idle(kFallPauseIterations);
    toneIfSoundOn(game, 166, 0.2);
  }
}

void vaporizeTransfer(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  auto& images = game.images;
  toneIfSoundOn(game, 400, 0.2);

  // Sixty of the hero's pixels fly, one by one, to the same place in the destination box.
  for (int pixel = 0; pixel < 60; ++pixel) {
    const Offset at = randomOffsetInBox(game);
    screen.captureBlock(s.heroX + at.dx, s.heroY + at.dy, s.heroX + at.dx, s.heroY + at.dy,
                        images.pixelScratch);
    screen.plotPoint(s.heroX + at.dx, s.heroY + at.dy, kBlack);
    screen.putBlock(s.targetX + at.dx, s.targetY + at.dy, images.pixelScratch, PutAction::Set);
  }

  // Both boxes flash ten times; the destination's ninth row is left out of the flash.
  for (int flash = 0; flash < 10; ++flash) {
    invertBlock(game, s.heroX, s.heroY, 8, 9);
    invertBlock(game, s.targetX, s.targetY, 8, 8);
    toneIfSoundOn(game, 300, 0.1);
  }

  wipeHeroBox(game);
  screen.putBlock(s.targetX, s.targetY, images.heroRightImage, PutAction::Set);

  // Blank backgrounds: the new room's bug erases its set-up image with its first patrol step.
  for (auto* buffer :
       {&images.heroBackground, &images.bugBackground, &images.secondBugBackground}) {
    captureBlankBlock(game, *buffer);
  }

  s.walkingLeft = 0;
  s.walkingRight = 0;
  s.heroY = s.heroFloorY;
  s.bugY = s.heroFloorY;
  // The SPACE that started the transfer must not be seen again by the rooms still to run.
  s.lastKey = std::string(1, '\0');
}

void vaporizeIntoRoom(Game& game, const RoomEntry& next) {
  GameState& s = game.state;
  s.targetX = next.arrivalX;
  s.targetY = next.heroFloorY;
  s.bugX = next.bugStartX;
  s.bugStep = next.bugDirection * s.gameSpeed;
  s.room = next.room;
  s.heroFloorY = next.heroFloorY;
  s.diskInRoom = 1;
  s.heroX = next.arrivalX;
  vaporizeTransfer(game);
}

void exitSector(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  if (s.diskCodes < 4) return;
  toneIfSoundOn(game, 400, 0.2);

  // The hero crumbles where he stands.
  for (int pixel = 0; pixel < 60; ++pixel) {
    const Offset at = randomOffsetInBox(game);
    screen.plotPoint(s.heroX + at.dx, s.heroY + at.dy, kBlack);
  }
  for (int flash = 0; flash < 10; ++flash) {
    invertBlock(game, s.heroX, s.heroY, 8, 9);
    toneIfSoundOn(game, 300, 0.1);
  }
  wipeHeroBox(game);

  // 100 points for every whole 10 POWER left (none below 10), each with a tone 1 Hz higher.
  // POWER itself is left as it is.
  for (int k = 1; 10 * k <= s.power; ++k) {
    s.score += 100;
    showScore(game);
    toneIfSoundOn(game, 200 + k, 0.2);
  }

  pc::wipePlayArea(screen);
}

}  // namespace vexar
