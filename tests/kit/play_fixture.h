#pragma once

#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "game/pc/screen.h"
#include "game/whole_game.h"
#include "tests/kit/game_on_pc.h"

namespace vexar::testing {

// A game on a headless machine with hand-made sprites: the hero is an 8 x 9 block with no black
// pixel (so a drawn hero is easy to find), the bug a 9 x 9 magenta block whose last column is
// black, the disk code a cyan 8 x 9 block. Sound off, Slow speed, unless a test says otherwise.
struct PlayFixture : GameOnPc {
  GameState& s = game.state;

  PlayFixture() {
    drawAndCapture(game.images.heroRightImage, 8, 9, [](int x, int y) { return 1 + (x + y) % 3; });
    drawAndCapture(game.images.heroLeftImage, 8, 9,
                   [](int x, int y) { return 1 + (7 - x + y) % 3; });
    drawAndCapture(game.images.bugImage, 9, 9,
                   [](int x, int) { return x == 8 ? pc::kBlack : pc::kMagenta; });
    drawAndCapture(game.images.diskImage, 8, 9, [](int, int) { return pc::kCyan; });
    screen.clearScreen();
    s.soundEffectsOn = 0;
    s.gameSpeed = 1;
  }

  template <typename ColourAt>
  void drawAndCapture(pc::ImageBuffer& buffer, int width, int height, ColourAt colourAt) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) screen.plotPoint(x, y, colourAt(x, y));
    }
    screen.captureBlock(0, 0, width - 1, height - 1, buffer);
  }

  // True when the block at (x, y) shows `image` exactly.
  bool shows(int x, int y, const pc::ImageBuffer& image) const {
    for (int row = 0; row < image.height(); ++row) {
      for (int column = 0; column < image.width(); ++column) {
        if (screen.pixel(x + column, y + row) != image.pixel(column, row)) return false;
      }
    }
    return true;
  }

  // True when every pixel of the rectangle (inclusive) has `colour`.
  bool allOf(int x1, int y1, int x2, int y2, int colour) const {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (screen.pixel(x, y) != colour) return false;
      }
    }
    return true;
  }

  // True when text row `row` from column `column` shows `text` as printText draws it in white.
  bool showsText(int row, int column, const std::string& text) const {
    pc::Pc reference;
    reference.screen.openScreen();
    reference.screen.locateText(row, column);
    reference.screen.printText(text, true);
    const int x0 = 8 * (column - 1);
    const int y0 = 8 * (row - 1);
    for (int y = y0; y < y0 + 8; ++y) {
      for (int x = x0; x < x0 + 8 * static_cast<int>(text.size()); ++x) {
        const bool lit = screen.pixel(x, y) != pc::kBlack;
        const bool wanted = reference.screen.pixel(x, y) != pc::kBlack;
        if (lit != wanted) return false;
      }
    }
    return true;
  }
};

}  // namespace vexar::testing
