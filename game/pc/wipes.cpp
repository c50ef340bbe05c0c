// The curtain wipes: for y = 46, 49, ..., 202 the three rows above y are blacked out and, while
// y is on the screen, a magenta line is drawn at y. The last pass (y 202) draws no magenta line
// and blacks out rows 199-201, of which rows 200 and 201 lie below the screen and are clipped by
// drawLine. So each magenta line is blacked out by the next pass and none is left behind.
#include "game/pc/wipes.h"

namespace vexar::pc {

namespace {

struct Span {
  int left_x = 0;
  int right_x = 0;
};

constexpr Span kPlayArea{67, 319};
constexpr Span kStatusColumn{0, 59};
constexpr int kFirstCurtainY = 46;
constexpr int kLastCurtainY = 202;
constexpr int kCurtainStep = 3;

void curtainWipe(Screen& screen, bool withStatusColumn) {
  for (int y = kFirstCurtainY; y <= kLastCurtainY; y += kCurtainStep) {
    for (int row = y - 1; row >= y - 3; --row) {
      screen.drawLine(kPlayArea.left_x, row, kPlayArea.right_x, row, kBlack);
    }
    if (withStatusColumn) {
      for (int row = y - 1; row >= y - 3; --row) {
        screen.drawLine(kStatusColumn.left_x, row, kStatusColumn.right_x, row, kBlack);
      }
    }
    if (y < Screen::kHeight) {
      screen.drawLine(kPlayArea.left_x, y, kPlayArea.right_x, y, kMagenta);
      if (withStatusColumn) {
        screen.drawLine(kStatusColumn.left_x, y, kStatusColumn.right_x, y, kMagenta);
      }
    }
  }
}

}  // namespace

void wipeScreen(Screen& screen) { curtainWipe(screen, true); }

void wipePlayArea(Screen& screen) { curtainWipe(screen, false); }

}  // namespace vexar::pc
