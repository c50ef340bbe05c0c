/*
 * Paints a sector's scenery straight onto the screen from layout values the caller passes in,
 * keeping nothing between calls. Order matters, because later lines overwrite earlier ones: band
 * first, then its gaps, then the sparks, which cutting would black out.
 */
#include "game/play/scenery.h"

#include "game/play/play.h"

namespace vexar {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;

namespace {
constexpr int kSparkSegmentWidth = 5;
constexpr int kSparkDropY = 2;  // a spark starts 2 rows below its band's top row
constexpr int kChamberWidth = 8;
}  // namespace

void drawFloorBand(Game& game, const FloorBand& band) {
  for (const int offset : kFloorBandRowOffsets) {
    // Rows 2, 4 and 5 of the band keep whatever was there before.
    game.pc.screen.drawLine(band.fromX, band.topY + offset, band.toX, band.topY + offset, kWhite);
  }
}

void drawBandEndLine(Game& game, const FloorBand& band, int x) {
  game.pc.screen.drawLine(x, band.topY, x, band.topY + kFloorBandDepth, kWhite);
}

void cutGaps(Game& game, const FloorBand& band, std::span<const GapSpan> gaps) {
  for (int y = band.topY; y <= band.topY + kFloorBandDepth; ++y) {
    for (const GapSpan& gap : gaps) game.pc.screen.drawLine(gap.fromX, y, gap.toX, y, kBlack);
  }
  // The black lines also cover both edge columns, so the white edges must come after them.
  for (const GapSpan& gap : gaps) {
    drawBandEndLine(game, band, gap.fromX);
    drawBandEndLine(game, band, gap.toX);
  }
}

void sparkAcross(Game& game, const FloorBand& band, int fromX, int toX) {
  // A gap from 120 to 155 gets 35 / 5 = 7 segments.
  drawSpark(game, fromX, band.topY + kSparkDropY, (toX - fromX) / kSparkSegmentWidth);
}

void drawChamber(Game& game, const Chamber& chamber) {
  auto& screen = game.pc.screen;
  const int leftX = chamber.x;
  const int rightX = chamber.x + kChamberWidth - 1;
  const int topY = chamber.floorY;
  const int bottomY = chamber.floorY + kFigureHeight - 1;
  for (const int colour : {int{kCyan}, int{kMagenta}}) {
    // The top colour takes offsets 0, 2, 4, 6 and 8, the other 1, 3, 5 and 7.
    const int firstOffset = colour == chamber.topStripeColour ? 0 : 1;
    for (int y = topY + firstOffset; y <= bottomY; y += 2) {
      screen.drawLine(leftX, y, rightX, y, colour);
    }
  }
  // The frame lies one pixel outside the stripes: for x 310 they fill 310-317, with sides at 309
  // and 318.
  const int frameLeftX = leftX - 1;
  const int frameRightX = rightX + 1;
  const int frameTopY = topY - 1;
  screen.drawLine(frameLeftX, bottomY, frameLeftX, frameTopY, kWhite);
  screen.drawLine(frameLeftX, frameTopY, frameRightX, frameTopY, kWhite);
  screen.drawLine(frameRightX, frameTopY, frameRightX, bottomY, kWhite);
}

void captureBlankBlock(Game& game, pc::ImageBuffer& buffer) {
  constexpr int kBlankCornerX = 310;
  constexpr int kBlankCornerY = 50;
  game.pc.screen.captureBlock(kBlankCornerX, kBlankCornerY, kBlankCornerX + 7, kBlankCornerY + 8,
                              buffer);
}

}  // namespace vexar
