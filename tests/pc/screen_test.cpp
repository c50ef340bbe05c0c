// Lines, points, flood fills, ellipses, the costs of the screen operations and their errors.
#include "game/pc/screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/pc/image_block.h"
#include "game/pc/platform_error.h"
#include "tests/kit/pictures.h"

namespace vexar::pc {
namespace {

using testing::OpenScreen;
using testing::picture;
using Points = std::set<std::pair<int, int>>;

// Scans the whole screen, so comparing the result with an expected set catches stray pixels
// anywhere as well as missing ones. Only positions are kept: a pixel in the wrong non-black colour
// still counts as drawn.
Points nonBlackPixels(const Screen& screen) {
  Points points;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (screen.pixel(x, y) != kBlack) points.insert({x, y});
    }
  }
  return points;
}

// Both ends are included, and `from_x` must not exceed `to_x`: otherwise the set comes out empty.
// Cases for lines drawn right to left therefore still pass the left end first.
Points rowSpan(int y, int from_x, int to_x) {
  Points points;
  for (int x = from_x; x <= to_x; ++x) points.insert({x, y});
  return points;
}

Points columnSpan(int x, int from_y, int to_y) {
  Points points;
  for (int y = from_y; y <= to_y; ++y) points.insert({x, y});
  return points;
}

// Includes both ends. `diagonal(0, 199)` is as much of the line x = y as a screen 200 rows high
// can show.
Points diagonal(int from, int to) {
  Points points;
  for (int i = from; i <= to; ++i) points.insert({i, i});
  return points;
}

// ---------------------------------------------------------------------------------------------
// Lines

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Points expected;
};

// In the wide case y is x / 5 rounded to the nearest row: x = 2 gives 0.4 and stays in row 0, x =
// 3 gives 0.6 and moves to row 1, x = 8 gives 1.6 and moves to row 2. The steep case is the same
// with the axes exchanged. For the full int range the difference x2 - x1 is 2^32 - 1, which does
// not fit a 32-bit int. In the nearly diagonal case y leads x by 1 at the start and by just under
// one half at x = 0, so it rounds to the diagonal.
TEST(ScreenLine, DrawsExactlyTheExpectedPixels) {
  const std::vector<LineCase> cases = {
      {"horizontal, both end points", 10, 20, 30, 20, rowSpan(20, 10, 30)},
      {"horizontal drawn right to left", 30, 20, 10, 20, rowSpan(20, 10, 30)},
      {"vertical, both end points", 5, 7, 5, 50, columnSpan(5, 7, 50)},
      {"vertical drawn upwards", 5, 50, 5, 7, columnSpan(5, 7, 50)},
      {"single point", 100, 100, 100, 100, {{100, 100}}},
      {"diagonal: one pixel per row", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"wide: one pixel per column in the nearest row",
       0,
       0,
       10,
       2,
       {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 2}, {10, 2}}},
      {"steep: one pixel per row in the nearest column",
       50,
       50,
       52,
       60,
       {{50, 50},
        {50, 51},
        {50, 52},
        {51, 53},
        {51, 54},
        {51, 55},
        {51, 56},
        {51, 57},
        {52, 58},
        {52, 59},
        {52, 60}}},
      {"clipped at both sides", -10, 50, 400, 50, rowSpan(50, 0, 319)},
      {"clipped below the screen", 67, 199, 67, 201, {{67, 199}}},
      {"wholly below the screen", 67, 200, 319, 200, {}},
      {"wholly left of the screen", -5, 0, -1, 199, {}},
      {"diagonal entering at the corner",
       -5,
       -5,
       5,
       5,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"the spark line cut at the right edge", 226, 120, 321, 120, rowSpan(120, 226, 319)},
      {"the widest int coordinates", INT_MIN, 10, INT_MAX, 10, rowSpan(10, 0, 319)},
      {"the longest diagonal", INT_MIN, INT_MIN, INT_MAX, INT_MAX, diagonal(0, 199)},
      {"the longest nearly diagonal line", INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX,
       diagonal(0, 199)},
  };
  for (const LineCase& line : cases) {
    SCOPED_TRACE(line.name);
    // A fresh black screen for each case, as pixels left by an earlier line would count as drawn
    // by this one.
    OpenScreen pc;
    pc.screen.drawLine(line.x1, line.y1, line.x2, line.y2, kCyan);
    EXPECT_EQ(nonBlackPixels(pc.screen), line.expected);
  }
}

// The colour wraps into 0 to 3 for negative numbers too: 6 becomes 2 and -1 becomes 3. The C++
// remainder of -1 by 4 is -1, so a bare `%` would not do for negative colours.
TEST(ScreenLine, ColourDefaultsToWhiteAndIsTakenModuloFour) {
  const std::vector<std::pair<std::optional<int>, int>> cases = {
      {std::nullopt, kWhite}, {kCyan, kCyan}, {6, kMagenta}, {-1, kWhite}, {4, kBlack}};
  for (const auto& [given, shown] : cases) {
    OpenScreen pc;
    // Puts magenta under the coming line, so that colour 4, which wraps to black, has to overwrite
    // something to pass; on an untouched screen a black line would be invisible.
    pc.screen.plotPoint(3, 0, kMagenta);
    if (given) {
      pc.screen.drawLine(0, 0, 9, 0, *given);
      pc.screen.plotPoint(0, 5, *given);
    } else {
      pc.screen.drawLine(0, 0, 9, 0);
      pc.screen.plotPoint(0, 5);
    }
    // -99 stands in the message for the case that leaves the colour out; no case passes it as a
    // colour.
    EXPECT_EQ(pc.screen.pixel(3, 0), shown) << "line colour " << given.value_or(-99);
    EXPECT_EQ(pc.screen.pixel(0, 5), shown) << "point colour " << given.value_or(-99);
  }
}

// ---------------------------------------------------------------------------------------------
// Flood fill

TEST(ScreenFloodFill, StartedOnTheBorderColourChangesNothing) {
  OpenScreen pc;
  testing::fillWithPattern(pc.screen);
  const Screen::Pixels before = pc.screen.pixels();
  for (int border = 0; border < 4; ++border) {
    // (0, 0) has colour 0, (1, 0) colour 1, ... in the pattern.
    int x = 0;
    while (pc.screen.pixel(x, 0) != border) ++x;
    // Row 0 of the pattern begins with colours 0, 3, 2, 1, so the search above ends by x = 3 for
    // each border. The paint differs from the border, so even a single painted start pixel would
    // show. One screen serves all four rounds because none of them may change it.
    pc.screen.floodFill(x, 0, (border + 1) % 4, border);
    EXPECT_EQ(pc.screen.pixels(), before) << "border " << border;
  }
}

// The hero bitmap drawn in white on black and filled with border black, as the credits screen
// makes its sprites: only the part 4-connected to the start pixel turns cyan; the feet touch the
// body only at corners and stay white.
TEST(ScreenFloodFill, RecoloursOnlyTheFourConnectedPartOfADrawing) {
  OpenScreen pc;
  testing::drawBitmap(pc.screen, 100, 60, {24, 126, 114, 243, 239, 112, 126, 24, 231}, kWhite);
  // Row 60 holds 24, which is bits 0x10 and 0x08, or columns 3 and 4, so x = 103 lies on the
  // drawing. Starting on a black pixel would be starting on the border and would paint nothing.
  pc.screen.floodFill(103, 60, kCyan, kBlack);
  const std::vector<std::string> expected = {
      "..........",  //
      "....cc....",  //
      "..cccccc..",  //
      "..ccc..c..",  //
      ".cccc..cc.",  //
      ".ccc.cccc.",  //
      "..ccc.....",  //
      "..cccccc..",  //
      "....cc....",  //
      ".###..###.",  //
      "..........",  //
  };
  // The window is one pixel larger than the 8 by 9 bitmap on each side, so paint escaping into the
  // black surroundings would show as well.
  EXPECT_EQ(picture(pc.screen, 99, 59, 10, 11), expected);
}

TEST(ScreenFloodFill, RepaintsEveryNonBorderColourAndStopsAtBorderAndEdges) {
  OpenScreen pc;
  // A white box from (10, 10) to (20, 16) with a magenta and a cyan pixel inside; the fill
  // starts inside and must not get out.
  pc.screen.drawLine(10, 10, 20, 10);
  pc.screen.drawLine(10, 16, 20, 16);
  pc.screen.drawLine(10, 10, 10, 16);
  pc.screen.drawLine(20, 10, 20, 16);
  pc.screen.plotPoint(12, 12, kMagenta);
  // This pixel already has the paint colour. Row 14 is only partly cyan, so the fill must still
  // take the black pixels on both sides of it.
  pc.screen.plotPoint(18, 14, kCyan);
  pc.screen.floodFill(15, 13, kCyan, kWhite);
  EXPECT_EQ(picture(pc.screen, 9, 9, 13, 9), (std::vector<std::string>{
                                                 ".............",
                                                 ".###########.",
                                                 ".#ccccccccc#.",
                                                 ".#ccccccccc#.",
                                                 ".#ccccccccc#.",
                                                 ".#ccccccccc#.",
                                                 ".#ccccccccc#.",
                                                 ".###########.",
                                                 ".............",
                                             }));

  // Outside the box the fill runs to the screen's edges and around the box.
  pc.screen.floodFill(0, 0, kMagenta, kWhite);
  // The far corner shows that the fill crossed the screen, and (9, 13) and (21, 13), just left and
  // right of the box, that it went round. The white walls are its border, so the inside keeps the
  // cyan of the first fill.
  EXPECT_EQ(pc.screen.pixel(0, 0), kMagenta);
  EXPECT_EQ(pc.screen.pixel(319, 199), kMagenta);
  EXPECT_EQ(pc.screen.pixel(9, 13), kMagenta);
  EXPECT_EQ(pc.screen.pixel(21, 13), kMagenta);
  EXPECT_EQ(pc.screen.pixel(15, 13), kCyan);
}

// A run that already has the paint colour is not queued, so the fill does not cross a row that
// is wholly in the paint colour: the rows beyond it keep their colour.
TEST(ScreenFloodFill, DoesNotCrossARowAlreadyInThePaintColour) {
  OpenScreen pc;
  pc.screen.drawLine(10, 10, 20, 10);
  pc.screen.drawLine(10, 20, 20, 20);
  pc.screen.drawLine(10, 10, 10, 20);
  pc.screen.drawLine(20, 10, 20, 20);
  pc.screen.drawLine(11, 15, 19, 15, kCyan);
  pc.screen.floodFill(15, 12, kCyan, kWhite);
  // Rows 11 to 14 are the part of the box above the cyan row and rows 16 to 19 the part below it.
  // The fill starts in row 12, so row 14 turns cyan while rows 16 and 19 stay black.
  EXPECT_EQ(pc.screen.pixel(15, 11), kCyan);
  EXPECT_EQ(pc.screen.pixel(15, 14), kCyan);
  EXPECT_EQ(pc.screen.pixel(15, 16), kBlack);
  EXPECT_EQ(pc.screen.pixel(15, 19), kBlack);
}

// Cases in which a careless fill never ends: painting in the border colour, and painting a
// region in the colour it already has (the start span is painted, nothing is queued).
TEST(ScreenFloodFill, EndsWhenPaintIsTheBorderOrTheColourUnderTheStart) {
  {
    // Each painted pixel becomes border at once. The area above the white line must still be
    // filled completely, and the line must hold the paint back from the rows below.
    OpenScreen pc;
    pc.screen.drawLine(0, 100, 319, 100, kWhite);
    pc.screen.floodFill(160, 50, kWhite, kWhite);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) ASSERT_EQ(pc.screen.pixel(x, y), kWhite);
    }
    EXPECT_EQ(pc.screen.pixel(160, 150), kBlack);
  }
  {
    OpenScreen pc;
    testing::fillWithPattern(pc.screen);
    pc.screen.drawLine(0, 100, 319, 100, kBlack);
    pc.screen.drawLine(0, 101, 319, 101, kCyan);
    pc.screen.drawLine(0, 102, 319, 102, kBlack);
    // Row 101 is cyan between two black rows and is painted cyan again. The pixel looks the same
    // before and after, so what counts here is that the call returns: a fill that queued its own
    // paint would hang the test rather than fail an assertion.
    pc.screen.floodFill(160, 101, kCyan, kBlack);
    EXPECT_EQ(pc.screen.pixel(160, 101), kCyan);
  }
  {
    OpenScreen pc;
    pc.screen.floodFill(160, 100, kBlack, kWhite);  // a black screen painted black
    EXPECT_EQ(testing::picture(pc.screen, 0, 0, 1, 1)[0], ".");
  }
}

// ---------------------------------------------------------------------------------------------
// Ellipses

struct Extent {
  // Starts inside out, left 320 and right -1, top 200 and bottom -1, so the first matching pixel
  // sets all four edges. If the colour is absent, left stays greater than right.
  int left_x = Screen::kWidth, right_x = -1, top_y = Screen::kHeight, bottom_y = -1;
};

Extent extentOf(const Screen& screen, int colour) {
  Extent extent;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (screen.pixel(x, y) != colour) continue;
      extent.left_x = std::min(extent.left_x, x);
      extent.right_x = std::max(extent.right_x, x);
      extent.top_y = std::min(extent.top_y, y);
      extent.bottom_y = std::max(extent.bottom_y, y);
    }
  }
  return extent;
}

// `aspect` is empty when the default is to apply. `radiusX` and `radiusY` are the expected
// distances from the centre to the outline along each axis, in pixels.
struct EllipseCase {
  int radius;
  std::optional<double> aspect;
  int radiusX, radiusY;
};

// Up to aspect 1 the radius is the horizontal one and the vertical is radius times aspect: 30 at
// 0.8 gives 30 and 24. Above 1 the radius is the vertical one and the horizontal is radius divided
// by aspect: 30 at 1.5 gives 20 and 30. The default behaves as 5/6, so 30 gives 25. Radius 0
// leaves just the centre pixel.
TEST(ScreenEllipse, RadiiFollowTheAspectRules) {
  const std::vector<EllipseCase> cases = {
      {30, std::nullopt, 30, 25}, {31, std::nullopt, 31, 26},  // 25.83 rounds up
      {10, std::nullopt, 10, 8},                               // 8.33 rounds down
      {30, 0.8, 30, 24},          {30, 0.6, 30, 18},          {30, 0.4, 30, 12},
      {40, 1.0, 40, 40},          {20, 2.0, 10, 20},          {30, 1.5, 20, 30},
      {0, std::nullopt, 0, 0},
  };
  for (const EllipseCase& c : cases) {
    SCOPED_TRACE("radius " + std::to_string(c.radius) + " aspect " +
                 (c.aspect ? std::to_string(*c.aspect) : "default"));
    OpenScreen pc;
    // Around (195, 120) even the largest case, radius 40, stays on the screen, so the measured
    // extent is that of the whole ellipse and not of a clipped one.
    pc.screen.drawEllipse(195, 120, c.radius, kWhite, c.aspect);
    const Extent extent = extentOf(pc.screen, kWhite);
    EXPECT_EQ(extent.left_x, 195 - c.radiusX);
    EXPECT_EQ(extent.right_x, 195 + c.radiusX);
    EXPECT_EQ(extent.top_y, 120 - c.radiusY);
    EXPECT_EQ(extent.bottom_y, 120 + c.radiusY);
    // The outline passes through the four ends of its axes.
    EXPECT_EQ(pc.screen.pixel(195 - c.radiusX, 120), kWhite);
    EXPECT_EQ(pc.screen.pixel(195 + c.radiusX, 120), kWhite);
    EXPECT_EQ(pc.screen.pixel(195, 120 - c.radiusY), kWhite);
    EXPECT_EQ(pc.screen.pixel(195, 120 + c.radiusY), kWhite);
  }
}

// A fill from the centre with the outline's colour as border stays inside the outline's
// bounding box, for every radius the globe could use and the aspects it does use; and it
// reaches every pixel of the box that lies well inside the ideal ellipse.
TEST(ScreenEllipse, OutlineIsClosedSoAFillFromTheCentreNeverLeaks) {
  std::vector<std::optional<double>> aspects = {std::nullopt, 0.8, 0.75, 0.6, 0.4,
                                                0.15,         1.0, 1.25, 3.0};
  for (const std::optional<double>& aspect : aspects) {
    for (int radius = 2; radius <= 70; ++radius) {
      SCOPED_TRACE("radius " + std::to_string(radius) + " aspect " +
                   (aspect ? std::to_string(*aspect) : "default"));
      OpenScreen pc;
      pc.screen.drawEllipse(195, 120, radius, kMagenta, aspect);
      const Extent outline = extentOf(pc.screen, kMagenta);
      // At radius 2 and aspect 0.15 the vertical radius is 0.3, which rounds to 0, so the outline
      // runs through the centre. A fill started there would start on its own border and paint
      // nothing.
      if (pc.screen.pixel(195, 120) == kMagenta) continue;  // too flat to have an inside
      pc.screen.floodFill(195, 120, kCyan, kMagenta);
      const Extent filled = extentOf(pc.screen, kCyan);
      // The comparisons are strict because the outline occupies the outermost rows and columns of
      // its box. Paint that got out through a gap would spread over the black background to the
      // screen's edges, far beyond the box.
      ASSERT_GT(filled.left_x, outline.left_x);
      ASSERT_LT(filled.right_x, outline.right_x);
      ASSERT_GT(filled.top_y, outline.top_y);
      ASSERT_LT(filled.bottom_y, outline.bottom_y);
      EXPECT_EQ(pc.screen.pixel(0, 0), kBlack);

      // Every pixel of the ellipse shrunk by 1.5 pixels is inside the outline and so filled.
      const double rx = (outline.right_x - outline.left_x) / 2.0 - 1.5;
      const double ry = (outline.bottom_y - outline.top_y) / 2.0 - 1.5;
      // An outline only one pixel high on each side of the centre gives 1 - 1.5 = -0.5. There is
      // no shrunken ellipse then, and a value of 0 would be divided by below.
      if (rx <= 0.0 || ry <= 0.0) continue;
      for (int y = outline.top_y; y <= outline.bottom_y; ++y) {
        for (int x = outline.left_x; x <= outline.right_x; ++x) {
          const double u = (x - 195) / rx;
          const double v = (y - 120) / ry;
          // For radius 30 at the default aspect the half-axes 30 and 25 shrink to 28.5 and 23.5.
          // On the centre row x = 195 + 28 gives u = 0.98 and must be cyan, while 195 + 29 gives
          // 1.02 and is not checked. The margin leaves out pixels so near the outline that they
          // may belong to it.
          if (u * u + v * v < 1.0) {
            ASSERT_EQ(pc.screen.pixel(x, y), kCyan) << x << "," << y;
          }
        }
      }
    }
  }
}

// The outline itself: a closed chain in which each pixel touches the next (8-connected, no
// gaps), mirror-symmetric about both axes, and lenient at the screen's edges.
TEST(ScreenEllipse, OutlineIsSymmetricAndClippedAtTheEdges) {
  OpenScreen pc;
  pc.screen.drawEllipse(160, 100, 45, kWhite);
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (pc.screen.pixel(x, y) != kWhite) continue;
      // With the centre at (160, 100) the mirror image of x is 320 - x and that of y is 200 - y.
      // The outline stays well away from the edges, so these reads and those of the neighbours
      // below are on the screen.
      ASSERT_EQ(pc.screen.pixel(320 - x, y), kWhite) << x << "," << y;
      ASSERT_EQ(pc.screen.pixel(x, 200 - y), kWhite) << x << "," << y;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx != 0 || dy != 0) && pc.screen.pixel(x + dx, y + dy) == kWhite) ++neighbours;
        }
      }
      // In a closed chain each pixel has one before it and one after it, so two is the least
      // possible. A gap would leave the pixels beside it with a single neighbour. Corners of the
      // chain may have more than two.
      ASSERT_GE(neighbours, 2) << "a loose end at " << x << "," << y;
    }
  }

  OpenScreen edge;
  // The centre is the bottom-left pixel, so just the quarter above and to the right can be seen.
  // The default aspect gives a vertical radius of 83.3, rounded to 83, hence the top of the axis
  // at row 199 - 83 = 116.
  edge.screen.drawEllipse(0, 199, 100, kCyan);  // three quarters lie off the screen
  EXPECT_EQ(edge.screen.pixel(100, 199), kCyan);
  EXPECT_EQ(edge.screen.pixel(0, 199 - 83), kCyan);
}

// ---------------------------------------------------------------------------------------------
// Costs and checkpoints

// A listener that notes, at each checkpoint, the game time and a pixel of the screen.
class CheckpointRecorder : public ClockListener {
 public:
  // Keeps references only, so the clock and the screen must outlive the recorder.
  CheckpointRecorder(const Clock& clock, const Screen& screen) : clock_(clock), screen_(screen) {}
  // Runs in the middle of a screen operation, when the clock announces a checkpoint. Reading time
  // and pixel at that moment is what lets the test tell the order of checkpoint, cost and drawing;
  // looking after the operation could not.
  void onCheckpoint() override {
    ++checkpoints;
    time_ns = clock_.now_ns();
    pixelSeen = screen_.pixel(0, 0);
  }
  int checkpoints = 0;
  int64_t time_ns = -1;
  int pixelSeen = -1;

 private:
  const Clock& clock_;
  const Screen& screen_;
};

// Costs are charged for pixels on the screen and include both ends. The line from 0 to 10 pays for
// 11 pixels, 500,009 + 11 * 11 = 500,130 ns, and the line from -10 to 9 for the 10 that are
// visible. A block from (0, 0) to (8, 8) is 9 by 9, or 81 pixels.
TEST(ScreenCosts, EachOperationCheckpointsFirstThenSpendsExactlyItsCost) {
  // No two entries are equal, so charging an operation from the wrong entry changes the total and
  // fails the exact comparison.
  CostTable costs;
  costs.blockBase_ns = 1'000'003;
  costs.blockPerPixel_ns = 7;
  costs.lineBase_ns = 500'009;
  costs.linePerPixel_ns = 11;
  costs.pointBase_ns = 300'007;
  costs.fillBase_ns = 200'003;
  costs.fillPerPixel_ns = 13;
  costs.ellipseBase_ns = 100'019;
  costs.ellipsePerPixel_ns = 17;
  costs.textPerCharacter_ns = 90'001;
  costs.locateText_ns = 80'021;
  costs.setTextColour_ns = 70'001;
  costs.clearScreen_ns = 60'013;

  Clock clock(costs);
  Screen screen(clock);
  CheckpointRecorder recorder(clock, screen);
  clock.setListener(&recorder);
  ImageBuffer buffer("heroBackground", 201);

  struct Case {
    const char* name;
    std::function<void()> operation;
    int64_t cost_ns;
    bool drawsAtOrigin;  // the operation changes pixel (0, 0)
  };
  // The order matters, since all cases share one screen and each finds the origin as the last one
  // left it. The line makes it cyan and the point magenta; the block is captured with that
  // magenta, and putting it back inverted makes the origin cyan, which is the border the first
  // fill starts on. Clearing leaves all 64,000 pixels for the second fill, and the text is placed
  // at row 1, column 1, to cover the origin.
  const std::vector<Case> cases = {
      {"openScreen", [&] { screen.openScreen(); }, costs.clearScreen_ns, false},
      {"drawLine", [&] { screen.drawLine(0, 0, 10, 0, kCyan); },
       costs.lineBase_ns + 11 * costs.linePerPixel_ns, true},
      {"drawLine, half off the screen", [&] { screen.drawLine(-10, 1, 9, 1); },
       costs.lineBase_ns + 10 * costs.linePerPixel_ns, false},
      {"plotPoint", [&] { screen.plotPoint(0, 0, kMagenta); }, costs.pointBase_ns, true},
      {"captureBlock", [&] { screen.captureBlock(0, 0, 8, 8, buffer); },
       costs.blockBase_ns + 81 * costs.blockPerPixel_ns, false},
      {"putBlock", [&] { screen.putBlock(0, 0, buffer, PutAction::Invert); },
       costs.blockBase_ns + 81 * costs.blockPerPixel_ns, true},
      {"floodFill on the border", [&] { screen.floodFill(0, 0, kCyan, kCyan); }, costs.fillBase_ns,
       false},
      {"clearScreen", [&] { screen.clearScreen(); }, costs.clearScreen_ns, true},
      {"floodFill of the screen", [&] { screen.floodFill(0, 0, kWhite, kCyan); },
       costs.fillBase_ns + 64'000 * costs.fillPerPixel_ns, true},
      {"drawEllipse", [&] { screen.drawEllipse(100, 100, 1, kWhite, 1.0); },
       costs.ellipseBase_ns + 4 * costs.ellipsePerPixel_ns, false},
      {"locateText", [&] { screen.locateText(1, 1); }, costs.locateText_ns, false},
      {"setTextColour", [&] { screen.setTextColour(2); }, costs.setTextColour_ns, false},
      {"printText", [&] { screen.printText("Table", true); }, 5 * costs.textPerCharacter_ns, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t before_ns = clock.now_ns();
    const int pixelBefore = screen.pixel(0, 0);
    const uint64_t versionBefore = screen.version();
    const int checkpointsBefore = recorder.checkpoints;
    c.operation();
    EXPECT_EQ(clock.now_ns() - before_ns, c.cost_ns);
    // Exactly one checkpoint for each call, however many pixels or characters it handles: "Table"
    // costs five characters but stops once.
    EXPECT_EQ(recorder.checkpoints, checkpointsBefore + 1);
    // The checkpoint came first: before any time was spent and before any pixel changed.
    EXPECT_EQ(recorder.time_ns, before_ns);
    EXPECT_EQ(recorder.pixelSeen, pixelBefore);
    if (c.drawsAtOrigin) {
      EXPECT_NE(screen.pixel(0, 0), pixelBefore);
      EXPECT_GT(screen.version(), versionBefore);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Row versions

// The rows a drawing call marks (rowVersion, lastTop and lastBottom), which the state hash of
// `until hash` trusts: every row it changed, and none it cannot reach.
TEST(ScreenRows, EveryRowADrawingChangedTakesTheNewVersionAndRowsItCannotReachKeepTheirs) {
  OpenScreen open;
  Screen& screen = open.screen;
  ImageBuffer buffer("block", 201);
  // Prepares a block 16 pixels wide and 10 high with a line across it, then clears the screen, so
  // the cases begin on black with a buffer whose drawing shows when it is put.
  screen.drawLine(0, 50, 15, 59, kCyan);
  screen.captureBlock(0, 50, 15, 59, buffer);
  screen.clearScreen();
  Screen::Pixels speckled{};
  // A step of 7 is shorter than a row of 320, so each row gets at least one white pixel. Restoring
  // this after the clear therefore changes all 200 rows.
  for (std::size_t at = 0; at < speckled.size(); at += 7) speckled[at] = kWhite;

  struct Case {
    const char* name;
    std::function<void()> operation;
    // A top below the bottom, as in 1 and 0, means that no row may change.
    int top, bottom;  // the rows it may reach; the others must keep their versions
  };
  // The cases build on each other: the line drawn again changes nothing because it is already
  // there, and the fill is held by the ellipse drawn before it. The bounds follow from the
  // geometry. Radius 30 at the default aspect reaches 25 rows each way, 75 to 125, and its inside
  // is 76 to 124. Radius 12 around row 3 would reach -9 to 15 and is cut to 0 to 15. Text row 3 is
  // pixel rows 16 to 23, and the bound also admits the text row below.
  const std::vector<Case> cases = {
      {"plotPoint", [&] { screen.plotPoint(5, 7, kWhite); }, 7, 7},
      {"drawLine, gentle", [&] { screen.drawLine(0, 10, 319, 12, kCyan); }, 10, 12},
      {"drawLine, steep, leaving the screen", [&] { screen.drawLine(300, 190, 330, 250); }, 190,
       199},
      {"drawLine, upwards", [&] { screen.drawLine(40, 30, 35, 20, kMagenta); }, 20, 30},
      {"drawLine, upwards, drawn again", [&] { screen.drawLine(40, 30, 35, 20, kMagenta); }, 1, 0},
      {"drawLine, across it", [&] { screen.drawLine(30, 25, 45, 25, kMagenta); }, 25, 25},
      {"drawLine, horizontal", [&] { screen.drawLine(-5, 40, 400, 40); }, 40, 40},
      {"drawLine, above the screen", [&] { screen.drawLine(0, -3, 100, -3); }, 1, 0},
      {"drawEllipse", [&] { screen.drawEllipse(160, 100, 30, kWhite); }, 75, 125},
      {"drawEllipse, past the top", [&] { screen.drawEllipse(20, 3, 12, kCyan, 1.0); }, 0, 15},
      {"floodFill inside the ellipse", [&] { screen.floodFill(160, 100, kMagenta, kWhite); }, 76,
       124},
      {"putBlock", [&] { screen.putBlock(100, 150, buffer, PutAction::Set); }, 150, 159},
      {"putBlock again, inverted", [&] { screen.putBlock(100, 150, buffer, PutAction::Invert); },
       150, 159},
      {"printText on row 3", [&] { screen.locateText(3, 38); screen.printText("ABC", false); }, 16,
       31},
      {"clearScreen", [&] { screen.clearScreen(); }, 0, 199},
      {"restore", [&] { screen.restore(speckled, true, 1, 1, kWhite); }, 0, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Screen::Pixels before = screen.pixels();
    std::vector<uint64_t> rowsBefore;
    for (int y = 0; y < Screen::kHeight; ++y) rowsBefore.push_back(screen.rowVersion(y));
    const uint64_t versionBefore = screen.version();
    c.operation();
    // The version must rise even for calls that change no pixel, such as the repeated line or the
    // one above the screen.
    EXPECT_GT(screen.version(), versionBefore);
    int changedRows = 0;
    for (int y = 0; y < Screen::kHeight; ++y) {
      const auto at = static_cast<std::size_t>(y * Screen::kWidth);
      const bool changed = !samePixels(before, screen.pixels(), at, Screen::kWidth);
      changedRows += changed ? 1 : 0;
      if (changed) {
        // A changed row must carry the newest version and lie within the reported rows. An
        // unchanged row outside the case's bounds must keep its old version. An unchanged row
        // inside them may go either way, because a call may mark rows it passed over without
        // changing them.
        EXPECT_EQ(screen.rowVersion(y), screen.version()) << "row " << y;
        EXPECT_TRUE(y >= screen.lastTop() && y <= screen.lastBottom()) << "row " << y;
      } else if (y < c.top || y > c.bottom) {
        EXPECT_EQ(screen.rowVersion(y), rowsBefore[static_cast<std::size_t>(y)]) << "row " << y;
      }
    }
    // Works both ways: a case with rows to change must change at least one, so an operation that
    // silently did nothing cannot pass, and a case bounded by 1 and 0 must change none.
    EXPECT_EQ(changedRows > 0, c.top <= c.bottom);
    // A last range with its top below its bottom is empty, and there is nothing to compare with
    // the bounds.
    if (screen.lastTop() <= screen.lastBottom()) {
      EXPECT_GE(screen.lastTop(), c.top);
      EXPECT_LE(screen.lastBottom(), c.bottom);
    }
  }
}

TEST(ScreenRows, TextRunningPastTheLastRowStillMarksTheCellsItDrew) {
  OpenScreen open;
  Screen& screen = open.screen;
  // Row 25 is the last and column 39 the last but one, so A and B fit and C has no cell left. The
  // call throws with part of its text already on the screen.
  screen.locateText(25, 39);
  const uint64_t versionBefore = screen.version();
  EXPECT_THROW(screen.printText("ABC", false), PlatformError);
  EXPECT_NE(screen.pixel(38 * 8 + 1, 24 * 8 + 3), kBlack);  // the A was drawn
  EXPECT_GT(screen.version(), versionBefore);
  // Text row 25 covers pixel rows 192 to 199. They must take the new version although the call
  // ended in an exception, or a reader that trusts row versions would miss the drawn cells. Row
  // 191, just above, keeps its old one.
  EXPECT_EQ(screen.rowVersion(199), screen.version());
  EXPECT_EQ(screen.rowVersion(191), versionBefore);
}

// ---------------------------------------------------------------------------------------------
// Out-of-range arguments

TEST(ScreenErrors, OutOfRangeCallsThrowAndNameTheOperationAndArguments) {
  struct Case {
    std::function<void(Screen&)> call;
    // Text that must occur somewhere in the error message. Arguments the caller left out appear
    // with their defaults, so `plotPoint(-1, 0)` is reported with colour 3.
    std::string mentions;
  };
  // Most of the bad values are the first ones beyond a limit: x from 0 to 319, y from 0 to 199,
  // text rows 1 to 25 and columns 1 to 40. The NaN aspect needs its own case because comparisons
  // such as `aspect <= 0` are false for it.
  const std::vector<Case> cases = {
      {[](Screen& s) { s.plotPoint(-1, 0); }, "plotPoint(-1, 0, 3)"},
      {[](Screen& s) { s.plotPoint(320, 0); }, "plotPoint(320, 0, 3)"},
      {[](Screen& s) { s.plotPoint(0, 200, 1); }, "plotPoint(0, 200, 1)"},
      {[](Screen& s) { s.floodFill(0, -1, 1, 3); }, "floodFill(0, -1, 1, 3)"},
      {[](Screen& s) { s.floodFill(320, 199, 1, 3); }, "floodFill(320, 199, 1, 3)"},
      {[](Screen& s) { s.drawEllipse(195, 120, -1, 2); }, "drawEllipse(195, 120, -1, 2)"},
      {[](Screen& s) { s.drawEllipse(195, 120, 40000, 2); }, "drawEllipse(195, 120, 40000"},
      {[](Screen& s) { s.drawEllipse(195, 120, 30, 2, 0.0); }, "drawEllipse(195, 120, 30, 2, 0)"},
      {[](Screen& s) { s.drawEllipse(195, 120, 30, 2, -0.5); }, "drawEllipse"},
      {[](Screen& s) { s.drawEllipse(195, 120, 30, 2, std::nan("")); }, "drawEllipse"},
      {[](Screen& s) { s.locateText(0, 1); }, "locateText(0, 1)"},
      {[](Screen& s) { s.locateText(26, 1); }, "locateText(26, 1)"},
      {[](Screen& s) { s.locateText(1, 0); }, "locateText(1, 0)"},
      {[](Screen& s) { s.locateText(1, 41); }, "locateText(1, 41)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    OpenScreen pc;
    const Screen::Pixels before = pc.screen.pixels();
    try {
      c.call(pc.screen);
      // Records the failure without throwing, so the loop goes on to the pixel check and the
      // remaining cases.
      ADD_FAILURE() << "no PlatformError";
    } catch (const PlatformError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
    // A refused call leaves the picture as it was, so arguments have to be checked before anything
    // is drawn. This differs from `printText`, which draws the characters that fit before it
    // throws.
    EXPECT_EQ(pc.screen.pixels(), before);
  }
}

}  // namespace
}  // namespace vexar::pc
