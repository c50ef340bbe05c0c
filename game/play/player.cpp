// The hero: one key a frame, the walking and single steps, the jump.
#include "game/images/tables.h"
#include "game/pc/keyboard.h"
#include "game/play/play.h"

namespace vexar {

namespace {

using pc::PutAction;

// The hero's left x stays within 68-310 while walking.
constexpr int kRightmostStepFromX = 308;
constexpr int kLeftmostStepFromX = 70;
// A walking jump moves x only while the next x lies strictly inside 66-311.
constexpr int kJumpLowX = 66;
constexpr int kJumpHighX = 311;

constexpr int kHeroStep = 2;

bool isKey(const std::string& key, char lower, char upper) {
  return key.size() == 1 && (key[0] == lower || key[0] == upper);
}

bool lifeLost(const GameState& s) {
  return s.outcome == Outcome::LifeLost || s.outcome == Outcome::GameOver;
}

// A walking step: erase with the saved 9 x 9 block, move, save the block under the new place
// and draw the hero facing the way he went.
void walkStep(Game& game, int dx, const pc::ImageBuffer& picture) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  screen.putBlock(s.heroX, s.heroFloorY, game.images.heroBackground, PutAction::Set);
  s.heroX += dx;
  screen.captureBlock(s.heroX, s.heroFloorY, s.heroX + 8, s.heroFloorY + 8,
                      game.images.heroBackground);
  screen.putBlock(s.heroX, s.heroFloorY, picture, PutAction::Set);
}

}  // namespace

void playerFrame(Game& game) {
  game.frame += 1;
  auto& s = game.state;
  s.lastKey = game.pc.keyboard.readKey();
  // The fixed cost of a play-loop pass's own tests and arithmetic, once per pass in every sector.
  game.pc.clock.chargeLoopLogic();

  // Two-character keys (code 0 + scan code, the cursor keys) match none of these.
  const std::string& key = s.lastKey;
  if (isKey(key, 'p', 'P')) {
    s.walkingLeft = 0;
    s.walkingRight = 1;
  }
  if (isKey(key, 'o', 'O')) {
    s.walkingRight = 0;
    s.walkingLeft = 1;
  }
  if (isKey(key, 'q', 'Q')) {
    s.walkingRight = 0;
    s.walkingLeft = 0;
    s.stepLeftPending = 1;
  }
  if (isKey(key, 'w', 'W')) {
    s.walkingRight = 0;
    s.walkingLeft = 0;
    s.stepRightPending = 1;
  }
  if (key == pc::keys::kSpace) {
    // The walking flags stay: they give the jump its direction.
    s.stepLeftPending = 0;
    s.stepRightPending = 0;
    s.jumpRequested = 1;
  }
  if (key == pc::keys::kEscape) {
    s.quitToMenu = 1;
    return;  // no jump, no step and no POWER drain in this frame
  }

  if (s.jumpRequested == 1) jump(game);
  if (lifeLost(s)) return;
  if (s.walkingRight == 1 || s.stepRightPending == 1) stepRight(game);
  if (s.walkingLeft == 1 || s.stepLeftPending == 1) stepLeft(game);
  drainPower(game);
}

void stepRight(Game& game) {
  auto& s = game.state;
  if (s.heroX > kRightmostStepFromX) return;  // refused: a pending step stays pending
  walkStep(game, +kHeroStep, game.images.heroRightImage);
  s.stepRightPending = 0;
}

void stepLeft(Game& game) {
  auto& s = game.state;
  if (s.heroX < kLeftmostStepFromX) return;
  walkStep(game, -kHeroStep, game.images.heroLeftImage);
  s.stepLeftPending = 0;
}

void jump(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  auto& images = game.images;

  s.jumpDx = 1;  // on the spot
  if (s.walkingLeft == 1) s.jumpDx = -2;
  if (s.walkingRight == 1) s.jumpDx = +2;
  s.heroY = s.heroFloorY;
  s.bugY = s.heroFloorY;
  // The hero as now drawn, facing as he faces: the jump draws this picture at every step.
  screen.captureBlock(s.heroX, s.heroY, s.heroX + 7, s.heroY + 8, images.heroSnapshot);

  // 17 steps whatever the kind: x from heroX to heroX + 16 by 1 on the spot (x stays), or to
  // heroX +/- 32 by 2 while walking.
  const int jumpEnd = s.heroX + 16 * s.jumpDx;
  const int jumpStepX = s.jumpDx;
  std::size_t tableEntry = 0;
  for (int jumpCursor = s.heroX; jumpStepX > 0 ? jumpCursor <= jumpEnd : jumpCursor >= jumpEnd;
       jumpCursor += jumpStepX) {
    screen.putBlock(s.heroX, s.heroY, images.heroBackground, PutAction::Set);
    if (kJumpLowX < jumpCursor && jumpCursor < kJumpHighX && s.jumpDx != 1) s.heroX = jumpCursor;
    const int jumpDy = jumpTable[tableEntry++];
    s.heroY += jumpDy;
    screen.captureBlock(s.heroX, s.heroY, s.heroX + 7, s.heroY + 8, images.heroBackground);
    screen.putBlock(s.heroX, s.heroY, images.heroSnapshot, PutAction::Set);
    if (s.soundEffectsOn == 1) game.pc.speaker.playTone(100 + 20 * (s.heroFloorY - s.heroY), 0.1);

    runRoomJumpStep(game);
    // A lost life or the chamber spot ends the jump where it is; the walking flags, jumpDx and
    // heroY keep their values.
    if (lifeLost(s) || s.jumpStop == 1) {
      s.jumpStop = 0;
      s.jumpRequested = 0;
      return;
    }
  }

  // A completed jump stops the walk.
  s.walkingRight = 0;
  s.walkingLeft = 0;
  s.jumpDx = 0;
  s.jumpRequested = 0;
  s.heroY = s.heroFloorY;
  s.bugY = s.heroFloorY;
}

}  // namespace vexar
