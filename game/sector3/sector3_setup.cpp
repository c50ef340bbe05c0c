// Sector 3's set-up: the globe with the prompt between its two beams, the ledge, the bottom floor
// with its four sparking gaps, the platform, the three chambers and the objects.
#include <initializer_list>

#include "game/play/play.h"
#include "game/play/scenery.h"
#include "game/sector3/sector3.h"

namespace vexar {

namespace sector3 {

namespace {

using pc::kBlack;
using pc::kMagenta;
using pc::kWhite;
using pc::PutAction;

// The band's rows, then its end lines.
void drawBand(Game& game, const FloorBand& band, std::initializer_list<int> endLineXs) {
  drawFloorBand(game, band);
  for (const int x : endLineXs) drawBandEndLine(game, band, x);
}

// Each gap is cut row by row across all four gaps, then closed at its sides, then sparked.
void drawFloorGaps(Game& game) {
  cutGaps(game, kFloor, kFloorGaps);
  for (const GapSpan& gap : kFloorGaps) sparkAcross(game, kFloor, gap.fromX, gap.toX);
}

void putImage(Game& game, int x, int y, const pc::ImageBuffer& image) {
  game.pc.screen.putBlock(x, y, image, PutAction::Set);
}

}  // namespace

const RoomHazards& floorHazards() {
  static const RoomHazards hazards = [] {
    RoomHazards built;
    built.hitLineY = kFloorHitLineY;
    for (const GapSpan& gap : kFloorGaps) built.gaps.push_back(fallRange(gap));
    built.stopX = kFloorChamber.x;
    built.secondBug = true;
    return built;
  }();
  return hazards;
}

// The disc is filled magenta inside its own outline, then the outline and the bands are drawn
// black over it, so the globe shows black rings on magenta inside a white rim.
void drawGlobe(Game& game) {
  auto& screen = game.pc.screen;
  screen.drawEllipse(kGlobeCentreX, kGlobeCentreY, kGlobeRadius, kMagenta);
  screen.floodFill(kGlobeFillX, kGlobeFillY, kMagenta, kMagenta);
  screen.drawEllipse(kGlobeCentreX, kGlobeCentreY, kGlobeRadius, kBlack);
  for (const double aspect : kGlobeBandAspects) {
    screen.drawEllipse(kGlobeCentreX, kGlobeCentreY, kGlobeRadius, kBlack, aspect);
  }
  screen.drawEllipse(kGlobeCentreX, kGlobeCentreY, kGlobeRimRadius, kWhite);
}

void drawSector(Game& game) {
  auto& images = game.images;
  drawGlobe(game);
  for (const Spark& beam : kBeams) drawSpark(game, beam.x, beam.y, beam.segments);
  putImage(game, kPromptX, kPromptY, images.promptImage);
  drawBand(game, kLedge, {kLedge.toX});
  drawBand(game, kFloor, {});
  drawBand(game, kPlatform, {kPlatform.fromX, kPlatform.toX});
  drawFloorGaps(game);
  for (const Chamber& chamber : kChambers) drawChamber(game, chamber);

  // Taken before the hero is drawn: nine black rows over the ledge's top white row, so the
  // hero's first step leaves the ledge looking as before.
  game.pc.screen.captureBlock(kHeroStartX, kLedgeFloorY, kHeroStartX + 8, kLedgeFloorY + 9,
                              images.heroBackground);

  putImage(game, kHeroStartX, kLedgeFloorY, images.heroRightImage);
  for (const FloorBug& bug : kFloorBugs) putImage(game, bug.startX, kFloorFloorY, images.bugImage);
  for (const Disk& disk : {kLedgeDisk, kFloorDisk, kFloorSecondDisk, kPlatformDisk}) {
    putImage(game, disk.x, disk.y, images.diskImage);
  }
}

}  // namespace sector3

Scene setUpSector3(Game& game) {
  sector3::drawSector(game);
  GameState& state = game.state;
  state.fallPending = 0;
  state.sector = Sector::Three;
  state.heroX = sector3::kHeroStartX;
  state.bugX = sector3::kFloorBugs[0].startX;
  state.heroY = sector3::kLedgeFloorY;
  state.room = 31;
  startSector(game);
  return Scene::Sector3Loop;
}

}  // namespace vexar
