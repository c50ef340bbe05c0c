// Sector 2's set-up: the ledge, the three floors, the wall, the sparks, the bottom floor's gaps,
// the saved backgrounds, the figures and disk codes, and the three chambers, drawn in the
// original's order on a play area the caller has wiped.
#include "game/play/play.h"
#include "game/play/scenery.h"
#include "game/sector2/sector2.h"

namespace vexar::sector2 {

namespace {

using pc::kMagenta;
using pc::kWhite;
using pc::PutAction;

void drawWall(pc::Screen& screen) {
  screen.drawLine(kWallLeftX, kWallTopY, kWallLeftX, kWallColourChangeY, kMagenta);
  screen.drawLine(kWallRightX, kWallTopY, kWallRightX, kWallColourChangeY, kMagenta);
  screen.drawLine(kWallLeftX, kWallColourChangeY, kWallLeftX, kWallBottomY, kWhite);
  screen.drawLine(kWallRightX, kWallColourChangeY, kWallRightX, kWallBottomY, kWhite);
}

// The gaps are cut row by row across the whole band, then edged in white, then sparked.
void drawBottomGaps(Game& game) {
  cutGaps(game, kBottomFloor, kBottomGaps);
  for (const GapSpan& gap : kBottomGaps) sparkAcross(game, kBottomFloor, gap.fromX, gap.toX);
}

void put(Game& game, const pc::ImageBuffer& image, int x, int y) {
  game.pc.screen.putBlock(x, y, image, PutAction::Set);
}

}  // namespace

void drawSector(Game& game) {
  pc::Screen& screen = game.pc.screen;
  Images& images = game.images;

  drawFloorBand(game, kLedge);
  drawBandEndLine(game, kLedge, kLedge.toX);
  drawFloorBand(game, kBottomFloor);
  drawFloorBand(game, kMiddleFloor);
  drawFloorBand(game, kTopFloor);
  sparkAcross(game, kTopFloor, kWallRightX, kTopFloor.fromX);
  drawBandEndLine(game, kTopFloor, kTopFloor.fromX);
  sparkAcross(game, kMiddleFloor, kWallRightX, kMiddleFloor.fromX);
  drawBandEndLine(game, kMiddleFloor, kMiddleFloor.fromX);
  drawWall(screen);
  drawBottomGaps(game);

  // Both backgrounds come from the empty bottom floor: nine black rows over a white floor row.
  // The hero is first erased on the ledge with this block, and since the ledge lies 9 rows below
  // him as the floor row lies 9 rows below the block's top, the place looks as before.
  screen.captureBlock(80, 184, 88, 193, images.heroBackground);
  screen.captureBlock(280, 184, 288, 193, images.bugBackground);

  const Room& ledge = room(21);
  const Room& bottom = room(22);
  const Room& middle = room(23);
  const Room& top = room(24);
  put(game, images.heroRightImage, *ledge.arrivalX, ledge.heroFloorY);
  put(game, images.bugImage, *bottom.bugStartX, bottom.heroFloorY);
  put(game, images.bugImage, *middle.bugStartX, middle.heroFloorY);
  put(game, images.bugImage, *top.bugStartX, top.heroFloorY);
  put(game, images.diskImage, ledge.diskX, ledge.heroFloorY);
  put(game, images.diskImage, middle.diskX, middle.heroFloorY);
  put(game, images.diskImage, bottom.diskX, bottom.heroFloorY);
  put(game, images.diskImage, top.diskX, top.heroFloorY);

  drawChamber(game, *bottom.chamber);
  drawChamber(game, *middle.chamber);
  drawChamber(game, *top.chamber);
}

}  // namespace vexar::sector2

namespace vexar {

Scene setUpSector2(Game& game) {
  sector2::drawSector(game);

  GameState& s = game.state;
  const sector2::Room& ledge = sector2::room(21);
  s.dropPending = 0;
  s.sector = Sector::Two;
  s.heroX = *ledge.arrivalX;
  s.bugX = *sector2::room(22).bugStartX;
  s.heroY = ledge.heroFloorY;
  s.heroFloorY = ledge.heroFloorY;
  s.room = ledge.number;
  startSector(game);
  return Scene::Sector2Loop;
}

}  // namespace vexar
