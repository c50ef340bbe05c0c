// A new game, the screen of sector 1 and its frame loop.
#include "game/sector1/sector1.h"

#include <algorithm>
#include <cstdio>

#include "game/pc/wipes.h"
#include "game/play/hazards.h"
#include "game/play/play.h"
#include "game/play/scenery.h"
#include "game/sector1/sector1_layout.h"

namespace vexar {

namespace {

using pc::kCyan;
using pc::kWhite;
using pc::PutAction;

// The band, its gaps cut and edged, then the sparks in the floor's own order.
void drawFloor(Game& game, const sector1::FloorLayout& floor) {
  drawFloorBand(game, floor.band);
  cutGaps(game, floor.band, floor.gaps);
  for (int index : floor.sparkOrder) {
    const GapSpan& gap = floor.gaps[static_cast<std::size_t>(index)];
    sparkAcross(game, floor.band, gap.fromX, gap.toX);
  }
}

const pc::ImageBuffer& figureImage(const Game& game, sector1::Figure figure) {
  switch (figure) {
    case sector1::Figure::Hero:
      return game.images.heroRightImage;
    case sector1::Figure::Bug:
      return game.images.bugImage;
    case sector1::Figure::Disk:
      return game.images.diskImage;
  }
  return game.images.heroRightImage;
}

}  // namespace

Scene newGame(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  pc::wipeScreen(screen);
  s.score = 0;
  screen.setTextColour(kWhite);
  writeText(game, 4, 1, "0000000");
  writeText(game, 8, 1, " Lives");
  screen.putBlock(40, 70, game.images.heroRightImage, PutAction::Set);
  screen.putBlock(5, 70, game.images.heroRightImage, PutAction::Set);
  writeText(game, 15, 1, " POWER");
  s.lives = 2;
  s.room = 1;
  s.heroFloorY = sector1::kHeroStartY;
  // A life lost in the frame of an ESC is never acted on, so its outcome would otherwise carry
  // over into this game (with the last life, straight into the game-over box).
  s.outcome = Outcome::Playing;
  return Scene::SetUpSector1;
}

Scene setUpSector1(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  auto& images = game.images;
  s.room = 1;
  s.heroFloorY = sector1::kHeroStartY;

  for (const auto& room : sector1::rooms()) drawFloor(game, room.floor);

  // The backgrounds are taken before any figure is drawn (9 x 10, one row of floor included).
  screen.captureBlock(80, 184, 88, 193, images.heroBackground);
  screen.captureBlock(280, 184, 288, 193, images.bugBackground);

  for (const auto& placement : sector1::kPlacements) {
    screen.putBlock(placement.x, placement.y, figureImage(game, placement.figure), PutAction::Set);
  }

  s.heroX = sector1::kHeroStartX;
  s.bugX = sector1::room(1).bugStartX;
  s.bugStep = -s.gameSpeed;
  s.heroY = sector1::kHeroStartY;

  for (const auto& room : sector1::rooms()) drawChamber(game, room.chamber);

  startSector(game);
  s.sector = Sector::One;
  return Scene::Sector1Loop;
}

Scene sector1Loop(Game& game) {
  auto& s = game.state;
  for (;;) {
    playerFrame(game);
    if (auto next = sceneAfterLostLife(game)) return *next;

    // Tested one after the other on the current room, so a room entered by vaporizing runs in
    // the same pass.
    if (s.room == 1) runRoom1(game);
    if (s.room == 2) runRoom2(game);
    if (s.room == 3) runRoom3(game);

    // ESC is acted on before a life lost in the room logic of the same frame.
    if (s.quitToMenu == 1) {
      pc::wipeScreen(game.pc.screen);
      return Scene::Menu;
    }
    if (s.sector == Sector::Two) return Scene::SetUpSector2;
    if (auto next = sceneAfterLostLife(game)) return *next;
  }
}

namespace {
constexpr SceneEntry kSector1Scenes[] = {
    {Scene::NewGame, newGame},
    {Scene::SetUpSector1, setUpSector1},
    {Scene::Sector1Loop, sector1Loop},
};
constexpr JumpStepEntry kSector1JumpSteps[] = {{1, 3, sector1JumpStep}};
}  // namespace

GameModule sector1Module() { return {kSector1Scenes, kSector1JumpSteps}; }

}  // namespace vexar
