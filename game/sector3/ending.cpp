// The win in the platform's chamber and the ending: the A> prompt scene, three bugs dropping off
// a ledge, the title stack with "II" and "COMING SOON!", the hero dancing to the title tune, and
// then the next lap from sector 1.
#include "game/pc/wipes.h"
#include "game/play/hazards.h"
#include "game/sector3/sector3.h"

namespace vexar {

namespace sector3 {

namespace {

using pc::kWhite;
using pc::PutAction;

// The prompt's ledge: four white rows and an end line, like a sector's ledge.
constexpr std::array<int, 4> kPromptLedgeRows = {81, 82, 84, 87};
constexpr int kPromptLedgeFromX = 67;
constexpr int kPromptLedgeToX = 100;

constexpr int kBugTopY = 72;    // the bugs stand on the prompt's ledge
constexpr int kBugFallX = 101;  // just right of the ledge's end
constexpr int kBugFallBottomY = 190;
constexpr std::array<int, 3> kBugStartXs = {90, 80, 70};  // the rightmost goes first

constexpr int kDanceX = 180;  // just right of the prompt
constexpr int kDanceFloorY = 78;

constexpr int kLogoX = 130;
constexpr std::array<int, 3> kLogoYs = {120, 126, 132};  // magenta, cyan, white, 6 rows apart

void printAt(Game& game, int row, int column, std::string_view text) {
  game.pc.screen.locateText(row, column);
  game.pc.screen.printText(text, true);
}

}  // namespace

void drawEndingScene(Game& game) {
  auto& screen = game.pc.screen;
  auto& images = game.images;
  for (const int y : kPromptLedgeRows) {
    screen.drawLine(kPromptLedgeFromX, y, kPromptLedgeToX, y, kWhite);
  }
  screen.drawLine(kPromptLedgeToX, kPromptLedgeRows.front(), kPromptLedgeToX,
                  kPromptLedgeRows.back(), kWhite);
  // In the text colour of play, white since the game began.
  printAt(game, 11, 20, "A>");
  // The eraser: a black block from an empty part of the scene, as big as the hero.
  screen.captureBlock(200, 170, 207, 178, images.heroSnapshot);
  // Three bugs on the ledge, put left to right.
  for (auto x = kBugStartXs.rbegin(); x != kBugStartXs.rend(); ++x) {
    screen.putBlock(*x, kBugTopY, images.bugImage, PutAction::Set);
  }
  screen.putBlock(kDanceX, kDanceFloorY, images.heroRightImage, PutAction::Set);
  screen.putBlock(kLogoX, kLogoYs[0], images.logoMagentaImage, PutAction::Set);
  screen.putBlock(kLogoX, kLogoYs[1], images.logoCyanImage, PutAction::Set);
  screen.putBlock(kLogoX, kLogoYs[2], images.logoImage, PutAction::Set);
  printAt(game, 19, 37, "II");
  printAt(game, 23, 25, "COMING SOON!");
}

// The hero hops in place to the tune, one step of endingTune at a time; each music step returns
// only when its note or rest has been played, which paces the dance.
void danceToEndingTune(Game& game) {
  GameState& state = game.state;
  auto& screen = game.pc.screen;
  auto& images = game.images;
  state.heroX = kDanceX;
  state.heroY = kDanceFloorY;
  screen.captureBlock(200, 100, 207, 108, images.heroBackground);
  for (const TuneStep& step : endingTune) {
    screen.putBlock(kDanceX, state.heroY, images.heroBackground, PutAction::Set);
    state.heroY += step.offset_px;
    screen.captureBlock(kDanceX, state.heroY, kDanceX + 8, state.heroY + 8, images.heroBackground);
    screen.putBlock(kDanceX, state.heroY, images.heroRightImage, PutAction::Set);
    if (state.soundEffectsOn == 1) game.pc.speaker.playTune(step.music);
  }
}

void completeControlCentre(Game& game) {
  GameState& state = game.state;
  state.sector = Sector::ControlCentre;
  state.walkingLeft = 0;
  state.walkingRight = 0;
  exitSector(game);
}

// The bug walks right off the ledge pixel by pixel, silently, then drops from just past its end
// to the bottom with a falling tone. The eraser is put after each drawing, so it leaves no trace.
void dropBugOffLedge(Game& game, int startX) {
  auto& screen = game.pc.screen;
  auto& images = game.images;
  for (int x = startX; x <= kBugFallX; ++x) {
    screen.putBlock(x, kBugTopY, images.bugImage, PutAction::Set);
    game.pc.clock.idle(5);
    screen.putBlock(x, kBugTopY, images.heroSnapshot, PutAction::Set);
  }
  for (int y = kBugTopY; y <= kBugFallBottomY; ++y) {
    screen.putBlock(kBugFallX, y, images.bugImage, PutAction::Set);
    if (game.state.soundEffectsOn == 1) game.pc.speaker.playTone(500 - 2 * y, 0.1);
    screen.putBlock(kBugFallX, y, images.heroSnapshot, PutAction::Set);
  }
}

}  // namespace sector3

// It reads no keys: nothing stops it once it has begun.
Scene playEnding(Game& game) {
  sector3::drawEndingScene(game);
  for (const int startX : sector3::kBugStartXs) sector3::dropBugOffLedge(game, startX);
  sector3::danceToEndingTune(game);
  pc::wipePlayArea(game.pc.screen);
  return Scene::SetUpSector1;
}

}  // namespace vexar
