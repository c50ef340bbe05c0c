#pragma once

#include <array>
#include <span>

#include "game/flow/game.h"
#include "game/pc/screen.h"
#include "game/play/hazards.h"

namespace vexar {

// The pieces every sector's screen is built of, drawn the same way everywhere: floor bands,
// gaps with their sparks, and Vapor Chambers. Each sector keeps its own layout as tables of
// these and draws them in its own order.

// A floor band: four white rows at topY, topY + 1, topY + 3 and topY + 6, from fromX to toX.
// A figure standing on it has its top row 9 rows above topY.
struct FloorBand {
  int topY = 0;
  int fromX = 0;
  int toX = 0;
};
inline constexpr std::array<int, 4> kFloorBandRowOffsets = {0, 1, 3, 6};
inline constexpr int kFloorBandDepth = 6;  // the band covers rows topY to topY + 6
inline constexpr int kFigureHeight = 9;

// The standing y of a figure on the band, and the room's hit line 9 rows above that.
constexpr int standingY(const FloorBand& band) { return band.topY - kFigureHeight; }
constexpr int hitLineY(const FloorBand& band) { return standingY(band) - kFigureHeight; }

// A gap cut through a band from fromX to toX, both edges white, a spark line across it.
struct GapSpan {
  int fromX = 0;
  int toX = 0;
};

// The heroX range in which a standing hero falls into a gap: his 8-pixel box lies over it,
// between the gap's left edge and 8 pixels before its right edge, both ends excluded.
constexpr Gap fallRange(const GapSpan& gap) { return Gap{gap.fromX, gap.toX - 8}; }
// A floor that ends on the left at x: a hero at floor level with heroX below x - 8 falls.
constexpr int floorStartX(int leftEndX) { return leftEndX - 8; }

// A Vapor Chamber standing on a floor at its chamber spot x: stripes 8 pixels wide on the nine
// rows floorY to floorY + 8, alternating from topStripeColour, under a white frame open at the
// bottom (the floor band closes it).
struct Chamber {
  int x = 0;  // the stripes' left x, and the hero's x when he stands in the chamber
  int floorY = 0;
  int topStripeColour = pc::kCyan;
};

// The band's four white rows.
void drawFloorBand(Game& game, const FloorBand& band);
// A white line down the band's rows at x: a floor's end, or a gap's edge.
void drawBandEndLine(Game& game, const FloorBand& band, int x);
// Cuts the gaps: black lines over every row of the band, row by row across all the gaps, then
// each gap's two white edges, left then right, gap by gap. The sparks are drawn separately.
void cutGaps(Game& game, const FloorBand& band, std::span<const GapSpan> gaps);
// A spark line across fromX-toX, 2 rows below the band's top, in 5-pixel segments.
void sparkAcross(Game& game, const FloorBand& band, int fromX, int toX);
// The cyan stripes from the top down, the magenta stripes from the top down, then the frame:
// left side upward, top from left to right, right side downward.
void drawChamber(Game& game, const Chamber& chamber);

// Captures the blank corner above the top floor (x 310-317, y 50-58) into `buffer`: nothing is
// ever drawn there during play, so it gives an empty 8 x 9 block for the background buffers.
void captureBlankBlock(Game& game, pc::ImageBuffer& buffer);

}  // namespace vexar
