#include "port/menu/practice_view.h"

#include <algorithm>

#include "game/pc/screen.h"

namespace vexar::port {

namespace {

// `text` ending at the plane's right edge, on a black ground, at a row of the text grid.
void drawRightAligned(Overlay& overlay, int row, std::string_view text, int colour) {
  const int x = Overlay::kWidth - Overlay::textWidth_px(text);
  overlay.drawText(x, Overlay::rowY_px(row), text, colour, pc::kBlack);
}

void drawTimer(const std::vector<TimerLine>& lines, Overlay& overlay) {
  int row = kTimerFirstRow;
  for (const TimerLine& line : lines) {
    // "Sector 1 0:41.32 -0:01.25": the difference last, in its colour.
    const std::string difference = line.difference.empty() ? "" : " " + line.difference;
    const std::string head = line.label + " " + line.time;
    const int x = Overlay::kWidth - Overlay::textWidth_px(head + difference);
    const int y = Overlay::rowY_px(row);
    overlay.drawText(x, y, head, pc::kWhite, pc::kBlack);
    if (!difference.empty()) {
      overlay.drawText(x + Overlay::textWidth_px(head), y, difference,
                       line.ahead ? pc::kCyan : pc::kMagenta, pc::kBlack);
    }
    ++row;
  }
}

void drawGhost(const GhostFigure& ghost, Overlay& overlay) {
  for (int row = 0; row < ghost.height; ++row) {
    for (int column = 0; column < ghost.width; ++column) {
      const std::size_t at = static_cast<std::size_t>(row * ghost.width + column);
      if (at >= ghost.pixels.size()) return;
      const int colour = ghost.pixels[at];
      const int x = ghost.x + column;
      const int y = ghost.y + row;
      // Dithered: half the hero's pixels, on a checkerboard of the picture's own pixels.
      if (colour == pc::kBlack || (x + y) % 2 != 0) continue;
      overlay.fillBox(x, y, 1, 1, colour);
    }
  }
}

}  // namespace

std::string speedText(int speed_percent) { return "Speed " + std::to_string(speed_percent) + "%"; }

void drawPractice(const PracticeView& view, Overlay& overlay) {
  if (view.ghost) drawGhost(*view.ghost, overlay);
  drawTimer(view.timer, overlay);
  if (view.speed_percent != 100) {
    drawRightAligned(overlay, kSpeedRow, speedText(view.speed_percent), pc::kWhite);
  }
}

}  // namespace vexar::port
