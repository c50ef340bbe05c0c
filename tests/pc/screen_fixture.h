#pragma once

// Small helpers shared by the screen, block, font and wipe tests.

#include <string>
#include <vector>

#include "game/pc/clock.h"
#include "game/pc/screen.h"

namespace vexar::platform::testing {

// A screen of its own, opened, on a clock without a listener.
struct OpenScreen {
  Clock clock;
  Screen screen{clock};
  OpenScreen() { screen.openScreen(); }
};

// A rectangle of the screen as rows of ". c m #" (black, cyan, magenta, white).
inline std::vector<std::string> picture(const Screen& screen, int x, int y, int width, int height) {
  std::vector<std::string> rows;
  for (int row = 0; row < height; ++row) {
    std::string line;
    for (int column = 0; column < width; ++column)
      line += ".cm#"[screen.pixel(x + column, y + row)];
    rows.push_back(line);
  }
  return rows;
}

// Draws rows of ". c m #" with the top-left corner at (x, y).
inline void draw(Screen& screen, int x, int y, const std::vector<std::string>& rows) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const std::string& line = rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < static_cast<int>(line.size()); ++column) {
      const std::string colours = ".cm#";
      screen.plotPoint(x + column, y + row,
                       static_cast<int>(colours.find(line[static_cast<std::size_t>(column)])));
    }
  }
}

// Draws an 8-pixel-wide bitmap (one number a row, most significant bit leftmost) in `colour`
// on black, as the credits screen draws its sprites.
inline void drawBitmap(Screen& screen, int x, int y, const std::vector<int>& rows, int colour) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    for (int column = 0; column < 8; ++column) {
      const bool on = (rows[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
      screen.plotPoint(x + column, y + row, on ? colour : kBlack);
    }
  }
}

// Covers the whole screen with a pattern using all four colours, so that any pixel an operation
// touches by mistake shows.
inline void fillWithPattern(Screen& screen) {
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) screen.plotPoint(x, y, (x * 7 + y * 3 + x / 5) % 4);
  }
}

}  // namespace vexar::platform::testing
