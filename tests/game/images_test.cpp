// The built-in pictures: the title table itself, and what the credits screen makes of the
// tables. Each finished picture is compared pixel for pixel with its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/game.h"
#include "game/frontend/frontend.h"
#include "game/images/tables.h"
#include "game/pc/pc.h"
#include "game/pc/pc_font.h"

namespace vexar {
namespace {

using pc::ImageBuffer;

constexpr int kTitleWidth = 161;
constexpr int kTitleHeight = 21;

// The title as start-up loads it: the table's 420 words, the rest of the buffer 0.
ImageBuffer loadedTitle() {
  // The buffer is larger than the table, and the title's last row depends on that. At 41 bytes a
  // row after 4 leading bytes, the 840 bytes of the table cover rows 0 to 19 and the first 16
  // bytes of row 20; the zeros of the buffer supply the rest.
  ImageBuffer logo("logo", 2318);
  std::copy(titleImageData.begin(), titleImageData.end(), logo.words().begin());
  return logo;
}

// The size is asserted before any pixel is read, since the loops below run over the expected width
// and height, not the buffer's own.
TEST(TitleImageTable, IsA161By21BlockOfWhiteOnBlackWithTheLastRowBlack) {
  const ImageBuffer logo = loadedTitle();
  ASSERT_EQ(logo.width(), kTitleWidth);
  ASSERT_EQ(logo.height(), kTitleHeight);
  int white = 0;
  for (int y = 0; y < kTitleHeight; ++y) {
    for (int x = 0; x < kTitleWidth; ++x) {
      const int colour = logo.pixel(x, y);
      ASSERT_TRUE(colour == pc::kBlack || colour == pc::kWhite) << x << "," << y;
      if (colour == pc::kWhite) {
        ASSERT_LT(y, 20) << "row 20 must be black";
        ++white;
      }
    }
  }
  // The bound works out at 1073 white pixels, a third of the 3220 in the upper 20 rows.
  EXPECT_GT(white, 161 * 20 / 3) << "the letters are thick";
  // The unused low bits of every row's last byte are 0.
  for (int y = 0; y < kTitleHeight; ++y) {
    // At 2 bits a pixel, 161 pixels take 322 bits, so a row has 41 bytes. Byte 40 holds only pixel
    // 160, in its top two bits, and 0x3F selects the six bits left over.
    EXPECT_EQ(logo.byte(4 + static_cast<std::size_t>(y) * 41 + 40) & 0x3F, 0) << "row " << y;
  }
}

// Every fill point lies on a white pixel, and every 4-connected white area holds at least one,
// so one fill from each point recolours every letter pixel.
TEST(TitleImageTable, EveryLetterHoldsAFillPointAndEveryFillPointIsOnALetter) {
  const ImageBuffer logo = loadedTitle();
  std::set<std::pair<int, int>> fillPoints;
  for (const FillPoint& point : kLogoFillPoints) {
    // Fill points are given in screen coordinates; taking off the place where the title is filled
    // turns them into pixels of the title.
    const int x = point.x - kLogoFillX;
    const int y = point.y - kLogoFillY;
    ASSERT_TRUE(x >= 0 && x < kTitleWidth && y >= 0 && y < kTitleHeight);
    EXPECT_EQ(logo.pixel(x, y), pc::kWhite) << "fill point " << point.x << "," << point.y;
    fillPoints.insert({x, y});
  }

  // One flag per title pixel, row after row. The outer loops start a new area at each white pixel
  // no earlier area has reached, and the inner loop spreads from there until nothing is left to
  // visit.
  std::vector<bool> seen(kTitleWidth * kTitleHeight, false);
  int areas = 0;
  for (int y0 = 0; y0 < kTitleHeight; ++y0) {
    for (int x0 = 0; x0 < kTitleWidth; ++x0) {
      if (logo.pixel(x0, y0) != pc::kWhite || seen[y0 * kTitleWidth + x0]) continue;
      ++areas;
      bool holdsFillPoint = false;
      std::vector<std::pair<int, int>> todo = {{x0, y0}};
      seen[y0 * kTitleWidth + x0] = true;
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        holdsFillPoint = holdsFillPoint || fillPoints.count({x, y}) > 0;
        // Only the four direct neighbours count. Parts that touch at a corner are separate areas,
        // and each then needs a fill point of its own.
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx;
          const int ny = y + dy;
          // This test must come before the index is formed: x -1 on row 1 would give 160, which is
          // the last pixel of row 0.
          if (nx < 0 || nx >= kTitleWidth || ny < 0 || ny >= kTitleHeight) continue;
          if (logo.pixel(nx, ny) != pc::kWhite || seen[ny * kTitleWidth + nx]) continue;
          // Marked when it is put on the list, not when taken off, so a pixel with several white
          // neighbours is listed only once.
          seen[ny * kTitleWidth + nx] = true;
          todo.push_back({nx, ny});
        }
      }
      EXPECT_TRUE(holdsFillPoint) << "the white area around " << x0 << "," << y0
                                  << " holds no fill point";
    }
  }
  // Two letters that touched would lower the count, and a letter broken into pieces would raise
  // it.
  EXPECT_EQ(areas, 5) << "one area per letter of VEXAR";
}

// A game whose title is loaded and whose pictures have been built, as on the credits screen.
struct BuiltImages : ::testing::Test {
  pc::Pc pc;
  Game game{pc};

  // The order matters: buildImages draws on the open screen and makes the coloured titles from
  // logoImage, so both must be ready before it runs.
  BuiltImages() {
    pc.screen.openScreen();
    std::copy(titleImageData.begin(), titleImageData.end(), game.images.logoImage.words().begin());
    buildImages(game);
  }

  // Compares a buffer with a drawing: '.' black, 'c' cyan, 'm' magenta, '#' white.
  static void expectPicture(const ImageBuffer& image, const std::vector<std::string>& rows) {
    // A failed ASSERT leaves only this helper, not the calling test, so a picture of the wrong
    // size is reported once and the next picture is still compared.
    ASSERT_EQ(image.height(), static_cast<int>(rows.size())) << image.name();
    ASSERT_EQ(image.width(), static_cast<int>(rows[0].size())) << image.name();
    // The place of a character is its colour number, so pixel value 2 reads as 'm'. Comparing
    // whole rows as text makes a failure print both rows as drawn.
    const std::string colours = ".cm#";
    for (int y = 0; y < image.height(); ++y) {
      std::string shown;
      for (int x = 0; x < image.width(); ++x) shown += colours[image.pixel(x, y)];
      EXPECT_EQ(shown, rows[y]) << image.name() << " row " << y;
    }
  }
};

TEST_F(BuiltImages, SpritesMatchTheirDrawings) {
  expectPicture(game.images.diskImage, {
                                           "mmmmmmm",
                                           "m..mmmm",
                                           "mmmmmm.",
                                           "mmm.mmm",
                                           "mm...mm",
                                           "mmmmmmm",
                                           "mmm.mmm",
                                           "mmmmmmm",
                                       });
  expectPicture(game.images.heroRightImage, {
                                                "...cc...",
                                                ".cccccc.",
                                                ".ccc..c.",
                                                "cccc..cc",
                                                "ccc.cccc",
                                                ".ccc....",
                                                ".cccccc.",
                                                "...cc...",
                                                "###..###",
                                            });
  // Not an exact mirror of the right-facing hero: row 2 has one more cyan pixel at its right end,
  // so neither drawing can be derived from the other.
  expectPicture(game.images.heroLeftImage, {
                                               "...cc...",
                                               ".cccccc.",
                                               ".c..cccc",
                                               "cc..cccc",
                                               "cccc.ccc",
                                               "....ccc.",
                                               ".cccccc.",
                                               "...cc...",
                                               "###..###",
                                           });
  // The ninth column is black in every row, so the block is one pixel wider than the visible bug.
  expectPicture(game.images.bugImage, {
                                          ".mm..mm..",
                                          "..m..m...",
                                          ".mmmmmm..",
                                          "m..mm..m.",
                                          "m.#mm#.m.",
                                          "mmmmmmmm.",
                                          "mm....mm.",
                                          "m.mmmm.m.",
                                          ".mmmmmm..",
                                      });
}

// The expected picture comes from the font table rather than a drawing: the glyphs 'A' and '>'
// side by side, 16 pixels wide and 8 high.
TEST_F(BuiltImages, PromptIsAGreaterThanInWhiteOnMagenta) {
  std::vector<std::string> rows(8);
  for (int y = 0; y < 8; ++y) {
    for (unsigned char code : {'A', '>'}) {
      for (int x = 0; x < 8; ++x) {
        // Bit 7 of a font byte is the leftmost pixel, so x 0 shifts by 7 and x 7 by 0; a byte of
        // 0x81 would give "#mmmmmm#".
        rows[y] += (pc::kPcFont[code][y] >> (7 - x)) & 1 ? '#' : 'm';
      }
    }
  }
  expectPicture(game.images.promptImage, rows);
}

TEST_F(BuiltImages, TitleCopiesHaveEveryLetterPixelRecoloured) {
  const ImageBuffer& white = game.images.logoImage;
  for (const auto& [copy, colour] : {std::pair{&game.images.logoMagentaImage, pc::kMagenta},
                                     std::pair{&game.images.logoCyanImage, pc::kCyan}}) {
    ASSERT_EQ(copy->width(), kTitleWidth) << copy->name();
    ASSERT_EQ(copy->height(), kTitleHeight) << copy->name();
    for (int y = 0; y < kTitleHeight; ++y) {
      for (int x = 0; x < kTitleWidth; ++x) {
        // Checks both ways a fill can go wrong: a letter part it missed would still be white, and
        // a leak would colour pixels that are black in the white title.
        const int wanted = white.pixel(x, y) == pc::kWhite ? colour : pc::kBlack;
        ASSERT_EQ(copy->pixel(x, y), wanted) << copy->name() << " at " << x << "," << y;
      }
    }
  }
}

// The corner checked is x 0 to 39 and y 0 to 15; the title starts at x 65, so the two do not
// overlap.
TEST_F(BuiltImages, LeaveTheScratchCornerBlackAndTheLayeredTitleShown) {
  for (int y = 0; y <= 15; ++y) {
    for (int x = 0; x <= 39; ++x) ASSERT_EQ(pc.screen.pixel(x, y), pc::kBlack) << x << "," << y;
  }
  // The white title lies in front at (65, 15); the cyan copy shows below and to its right.
  const ImageBuffer& white = game.images.logoImage;
  for (int y = 0; y < kTitleHeight; ++y) {
    for (int x = 0; x < kTitleWidth; ++x) {
      ASSERT_EQ(pc.screen.pixel(65 + x, 15 + y), white.pixel(x, y)) << x << "," << y;
    }
  }
  // The cyan copy lies at (80, 25), so this probe reads (240, 43). The white title ends at x 225
  // and row 35 and cannot cover that pixel.
  EXPECT_EQ(pc.screen.pixel(80 + 160, 25 + 18), game.images.logoCyanImage.pixel(160, 18));
}

}  // namespace
}  // namespace vexar
