// Sector 2's set-up: the ledge, the three floors, the wall, the sparks, the bottom floor's gaps,
// the saved backgrounds, the figures and disk codes, and the three chambers, drawn in the
// original's order on a play area the caller has wiped.
#include "game/play/play.h"
#include "game/sector2/sector2.h"
#include "game/state/scenes.h"

namespace vexar::sector2 {

namespace {

using platform::kBlack;
using platform::kCyan;
using platform::kMagenta;
using platform::kWhite;
using platform::PutAction;

void drawFloorRows(platform::Screen& screen, const Floor& floor) {
  for (const int offset : kFloorRowOffsets) {
    screen.drawLine(floor.fromX, floor.topY + offset, floor.toX, floor.topY + offset, kWhite);
  }
}

// The white line that closes a floor's band at x.
void drawEndLine(platform::Screen& screen, const Floor& floor, int x) {
  screen.drawLine(x, floor.topY, x, floor.topY + kFloorDepth, kWhite);
}

// A spark line that runs exactly across the span fromX-toX at a floor's level.
void sparkAcross(Game& game, const Floor& floor, int fromX, int toX) {
  drawSpark(game, fromX, floor.topY + kSparkDropY, (toX - fromX) / kSparkSegmentWidth);
}

void drawWall(platform::Screen& screen) {
  screen.drawLine(kWallLeftX, kWallTopY, kWallLeftX, kWallColourChangeY, kMagenta);
  screen.drawLine(kWallRightX, kWallTopY, kWallRightX, kWallColourChangeY, kMagenta);
  screen.drawLine(kWallLeftX, kWallColourChangeY, kWallLeftX, kWallBottomY, kWhite);
  screen.drawLine(kWallRightX, kWallColourChangeY, kWallRightX, kWallBottomY, kWhite);
}

// The gaps are cut row by row across the whole band, then edged in white, then sparked.
void drawBottomGaps(Game& game) {
  platform::Screen& screen = game.pc.screen;
  const Floor& floor = kBottomFloor;
  for (int y = floor.topY; y <= floor.topY + kFloorDepth; ++y) {
    for (const GapSpan& gap : kBottomGaps) screen.drawLine(gap.fromX, y, gap.toX, y, kBlack);
  }
  for (const GapSpan& gap : kBottomGaps) {
    drawEndLine(screen, floor, gap.fromX);
    drawEndLine(screen, floor, gap.toX);
  }
  for (const GapSpan& gap : kBottomGaps) sparkAcross(game, floor, gap.fromX, gap.toX);
}

void drawChamber(platform::Screen& screen, const Chamber& c) {
  const int right = c.stripeX + kChamberStripeWidth - 1;
  for (int y = c.cyanFirstY; y <= c.cyanLastY; y += 2)
    screen.drawLine(c.stripeX, y, right, y, kCyan);
  for (int y = c.magentaFirstY; y <= c.magentaLastY; y += 2) {
    screen.drawLine(c.stripeX, y, right, y, kMagenta);
  }
  screen.drawLine(c.frameLeftX, c.frameBottomY, c.frameLeftX, c.frameTopY, kWhite);
  screen.drawLine(c.frameLeftX, c.frameTopY, c.frameRightX, c.frameTopY, kWhite);
  screen.drawLine(c.frameRightX, c.frameTopY, c.frameRightX, c.frameBottomY, kWhite);
}

void put(Game& game, const platform::ImageBuffer& image, int x, int y) {
  game.pc.screen.putBlock(x, y, image, PutAction::Set);
}

}  // namespace

void drawSector(Game& game) {
  platform::Screen& screen = game.pc.screen;
  Images& images = game.images;

  drawFloorRows(screen, kLedge);
  drawEndLine(screen, kLedge, kLedge.toX);
  drawFloorRows(screen, kBottomFloor);
  drawFloorRows(screen, kMiddleFloor);
  drawFloorRows(screen, kTopFloor);
  sparkAcross(game, kTopFloor, kWallRightX, kTopFloor.fromX);
  drawEndLine(screen, kTopFloor, kTopFloor.fromX);
  sparkAcross(game, kMiddleFloor, kWallRightX, kMiddleFloor.fromX);
  drawEndLine(screen, kMiddleFloor, kMiddleFloor.fromX);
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

  drawChamber(screen, *bottom.chamber);
  drawChamber(screen, *middle.chamber);
  drawChamber(screen, *top.chamber);
}

}  // namespace vexar::sector2

namespace vexar {

Scene setUpSector2(Game& game) {
  sector2::drawSector(game);

  GameState& s = game.state;
  const sector2::Room& ledge = sector2::room(21);
  s.dropPending = 0;
  s.sector = 2;
  s.heroX = *ledge.arrivalX;
  s.bugX = *sector2::room(22).bugStartX;
  s.heroY = ledge.heroFloorY;
  s.heroFloorY = ledge.heroFloorY;
  s.room = ledge.number;
  startSector(game);
  return Scene::Sector2Loop;
}

}  // namespace vexar
