#pragma once

// The test kit's pictures: a screen of its own, rectangles of the screen or of an image buffer
// as rows of ". c m #", drawing such rows, counting colours. Shared by every suite.

#include <string>
#include <vector>

#include "game/pc/clock.h"
#include "game/pc/image_block.h"
#include "game/pc/screen.h"

namespace vexar::testing {

using pc::Clock;
using pc::ImageBuffer;
using pc::Screen;

// Rows of ". c m #" (black, cyan, magenta, white).
using Picture = std::vector<std::string>;

inline int colourOf(char c) { return static_cast<int>(std::string(".cm#").find(c)); }

// A screen of its own, opened, on a clock without a listener.
struct OpenScreen {
  Clock clock;
  Screen screen{clock};
  OpenScreen() { screen.openScreen(); }
};

// A rectangle of the screen as rows of ". c m #".
inline Picture picture(const Screen& screen, int x, int y, int width, int height) {
  Picture rows;
  for (int row = 0; row < height; ++row) {
    std::string line;
    for (int column = 0; column < width; ++column)
      line += ".cm#"[screen.pixel(x + column, y + row)];
    rows.push_back(line);
  }
  return rows;
}

// Draws rows of ". c m #" with the top-left corner at (x, y).
inline void draw(Screen& screen, int x, int y, const Picture& rows) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const std::string& line = rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < static_cast<int>(line.size()); ++column) {
      screen.plotPoint(x + column, y + row, colourOf(line[static_cast<std::size_t>(column)]));
    }
  }
}

// An image buffer as rows of ". c m #".
inline Picture picture(const ImageBuffer& image) {
  Picture rows;
  for (int row = 0; row < image.height(); ++row) {
    std::string line;
    for (int column = 0; column < image.width(); ++column) line += ".cm#"[image.pixel(column, row)];
    rows.push_back(line);
  }
  return rows;
}

// How many pixels of a colour lie in a rectangle (inclusive).
inline int countColour(const Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += screen.pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

// Draws an 8-pixel-wide bitmap (one number a row, most significant bit leftmost) in `colour`
// on black, as the credits screen draws its sprites.
inline void drawBitmap(Screen& screen, int x, int y, const std::vector<int>& rows, int colour) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    for (int column = 0; column < 8; ++column) {
      const bool on = (rows[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
      screen.plotPoint(x + column, y + row, on ? colour : pc::kBlack);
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

}  // namespace vexar::testing
