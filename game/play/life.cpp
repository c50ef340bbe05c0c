// Losing a life, the restart of a sector after it, and the end of a game.
#include "game/pc/wipes.h"
#include "game/play/play.h"

namespace vexar {

namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::PutAction;

// The spare-life icons under " Lives": the first at x 5, the second at x 40, from y 70.
constexpr int kFirstIconX = 5;
constexpr int kSecondIconX = 40;
constexpr int kIconTopY = 70;

constexpr int kGameOverPausePolls = 600;

void removeIcon(Game& game, int leftX) {
  for (int y = kIconTopY; y <= kIconTopY + 10; ++y) {
    game.pc.screen.drawLine(leftX, y, leftX + 10, y, kBlack);
  }
}

// An outline drawn as four lines: top rightward, right side down, bottom leftward, left side up.
struct Outline {
  int colour = 0;
  int leftX = 0;
  int rightX = 0;
  int topY = 0;
  int bottomY = 0;
};
constexpr Outline kGameOverOutlines[] = {
    {kBlack, 126, 256, 103, 111},
    {kMagenta, 125, 257, 102, 112},
    {kCyan, 124, 258, 101, 113},
};

void drawOutline(Game& game, const Outline& box) {
  auto& screen = game.pc.screen;
  screen.drawLine(box.leftX, box.topY, box.rightX, box.topY, box.colour);
  screen.drawLine(box.rightX, box.topY, box.rightX, box.bottomY, box.colour);
  screen.drawLine(box.rightX, box.bottomY, box.leftX, box.bottomY, box.colour);
  screen.drawLine(box.leftX, box.bottomY, box.leftX, box.topY, box.colour);
}

}  // namespace

void loseLife(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  auto& images = game.images;
  if (s.lives == 0) s.outcome = Outcome::GameOver;
  s.lives -= 1;  // reads -1 after the last life

  screen.captureBlock(s.heroX, s.heroY, s.heroX + 8, s.heroY + 8, images.heroSnapshot);
  screen.captureBlock(s.heroX, s.heroY, s.heroX + 8, s.heroY + 8, images.flashBackup);
  // Each pass inverts the block and keeps the inverted copy, so the next pass turns it back.
  for (int flash = 0; flash < 50; ++flash) {
    screen.putBlock(s.heroX, s.heroY, images.heroSnapshot, PutAction::Invert);
    screen.captureBlock(s.heroX, s.heroY, s.heroX + 8, s.heroY + 8, images.heroSnapshot);
    if (s.soundEffectsOn == 1) game.pc.speaker.playTone(300, 0.1);
  }
  screen.putBlock(s.heroX, s.heroY, images.flashBackup, PutAction::Set);

  if (s.outcome == Outcome::Playing) s.outcome = Outcome::LifeLost;  // a game over stays one
}

std::optional<Scene> sceneAfterLostLife(const Game& game) {
  if (game.state.outcome == Outcome::GameOver) return Scene::GameOver;
  if (game.state.outcome == Outcome::LifeLost) return Scene::RestartAfterLoss;
  return std::nullopt;
}

Scene restartAfterLoss(Game& game) {
  auto& s = game.state;
  // The icons follow the spare lives left. Two lives lost in one frame (a bug hit and a fall in
  // the same check) take both icons at once, so each test covers the counts below it too.
  if (s.lives <= 1) removeIcon(game, kSecondIconX);
  if (s.lives <= 0) removeIcon(game, kFirstIconX);
  pc::wipePlayArea(game.pc.screen);
  s.outcome = Outcome::Playing;
  // quitToMenu is left as it is: an ESC in the frame of the loss takes effect in the restarted
  // sector's first frame.
  switch (s.sector) {
    case Sector::Two:
      return Scene::SetUpSector2;
    case Sector::Three:
      return Scene::SetUpSector3;
    default:
      return Scene::SetUpSector1;
  }
}

Scene gameOver(Game& game) {
  auto& s = game.state;
  s.outcome = Outcome::Playing;
  game.pc.screen.locateText(14, 17);
  game.pc.screen.printText("G a m e  O v e r", true);
  for (const Outline& box : kGameOverOutlines) drawOutline(game, box);
  // No key shortens the pause: every key typed during it is read and dropped.
  for (int poll = 0; poll < kGameOverPausePolls; ++poll) s.lastKey = game.pc.keyboard.readKey();
  pc::wipeScreen(game.pc.screen);
  return Scene::Menu;
}

namespace {
constexpr SceneEntry kPlayScenes[] = {
    {Scene::RestartAfterLoss, restartAfterLoss},
    {Scene::GameOver, gameOver},
};
}  // namespace

GameModule playModule() { return {kPlayScenes, {}}; }

}  // namespace vexar
