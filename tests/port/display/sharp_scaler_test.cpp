#include "port/display/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace vexar::port {

using pc::Screen;
namespace {

// The palette in an ARGB layout, as a window surface on X11 has it.
constexpr std::array<uint32_t, 4> kArgb = {0xFF000000u, 0xFF00AAAAu, 0xFFAA00AAu, 0xFFAAAAAAu};

TEST(SharpTaps, BlendOnlyWhereAnOutputPixelStraddlesTwoSourcePixels) {
  // Two pixels into three: the middle one is half of each.
  EXPECT_EQ(sharpTaps(2, 2, 3), (std::vector<Tap>{{0, 0, 0}, {0, 1, 128}, {1, 1, 0}}));
  // Whole multiples are plain nearest-neighbour.
  EXPECT_EQ(sharpTaps(3, 2, 6),
            (std::vector<Tap>{{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 2, 0}, {2, 2, 0}}));
  // The default window's rows: 200 rows at 4x filtered to 720, 3.6 output rows each. Every
  // source row shows, in order, in at least two unmixed output rows, and one in four output rows
  // at most is a mix.
  const auto rows = sharpTaps(200, 4, 720);
  ASSERT_EQ(rows.size(), 720u);
  std::vector<int> pureRows(200, 0);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].weight == 0) ++pureRows[static_cast<std::size_t>(rows[y].first)];
    if (y > 0) {
      EXPECT_GE(rows[y].first, rows[y - 1].first);
    }
    EXPECT_LE(rows[y].second - rows[y].first, 1);
  }
  int mixed = 720;
  for (int count : pureRows) {
    EXPECT_GE(count, 2);
    mixed -= count;
  }
  EXPECT_LE(mixed, 180);
}

TEST(MixPixels, MixesEachByte) {
  EXPECT_EQ(mixPixels(kArgb[1], kArgb[2], 128), 0xFF5555AAu);  // cyan and magenta half and half
  EXPECT_EQ(mixPixels(kArgb[1], kArgb[2], 0), kArgb[1]);
  EXPECT_EQ(mixPixels(kArgb[3], kArgb[0], 64), 0xFF7F7F7Fu);
}

class SharpScalerTest : public testing::Test {
 protected:
  void configure(int width, int height, ScalingMode mode,
                 std::optional<std::array<uint32_t, 4>> scanlines = std::nullopt) {
    width_ = width;
    height_ = height;
    target_.assign(static_cast<std::size_t>(width * height), 0x12345678u);  // garbage
    scaler_.configure(computeOutputGeometry(width, height, mode), width, height,
                      {kArgb, scanlines});
  }
  void fillPattern() {
    for (int y = 0; y < Screen::kHeight; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) setPixel(x, y, pattern(x, y));
    }
  }
  static uint8_t pattern(int x, int y) { return static_cast<uint8_t>((x + 3 * y) % 4); }
  uint32_t at(int x, int y) const { return target_[static_cast<std::size_t>(y * width_ + x)]; }
  const std::vector<DrawnRect>& draw() { return scaler_.draw(pixels_, target_.data(), width_); }
  void setPixel(int x, int y, uint8_t colour) {
    pixels_[static_cast<std::size_t>(y * Screen::kWidth + x)] = colour;
  }

  SharpScaler scaler_;
  Screen::Pixels pixels_{};
  std::vector<uint32_t> target_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(SharpScalerTest, FirstDrawFillsTheBarsAndThePicture) {
  configure(1280, 720, ScalingMode::Sharp);  // bars of 160 left and right
  setPixel(0, 0, 3);
  setPixel(319, 199, 2);
  EXPECT_EQ(draw(), (std::vector<DrawnRect>{{0, 0, 1280, 720}}));
  EXPECT_EQ(at(0, 0), kArgb[0]);
  EXPECT_EQ(at(1279, 719), kArgb[0]);
  EXPECT_EQ(at(160, 0), kArgb[3]);  // the top-left pixel, three wide
  EXPECT_EQ(at(162, 0), kArgb[3]);
  EXPECT_EQ(at(163, 0), kArgb[0]);
  EXPECT_EQ(at(1119, 719), kArgb[2]);  // the bottom-right pixel
  EXPECT_EQ(at(1120, 719), kArgb[0]);
}

TEST_F(SharpScalerTest, RedrawsOnlyWhatChanged) {
  configure(960, 720, ScalingMode::Sharp);  // 3 x 3.6 output pixels a screen pixel
  draw();
  EXPECT_TRUE(draw().empty());  // nothing changed: nothing to send

  // Shows in output columns 30-32 and rows 360-363; redrawn with its band of 16 screen columns.
  setPixel(10, 100, 1);
  auto drawn = draw();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_LE(drawn[0].x, 30);
  EXPECT_GE(drawn[0].x + drawn[0].width, 33);
  EXPECT_LE(drawn[0].width, 3 * 16 + 2);
  EXPECT_LE(drawn[0].y, 360);
  EXPECT_GE(drawn[0].y + drawn[0].height, 364);
  EXPECT_LE(drawn[0].height, 6);
  EXPECT_EQ(at(31, 361), kArgb[1]);

  // Two changes far apart are two small rectangles, in the same rows as well.
  setPixel(0, 0, 3);
  setPixel(0, 199, 3);
  EXPECT_EQ(draw().size(), 2u);
  setPixel(5, 50, 2);
  setPixel(300, 50, 2);
  drawn = draw();
  ASSERT_EQ(drawn.size(), 2u);
  for (const DrawnRect& rect : drawn) EXPECT_LE(rect.width, 3 * 16 + 2);
  EXPECT_LE(drawn[0].x, 15);
  EXPECT_GE(drawn[1].x + drawn[1].width, 903);

  scaler_.invalidate();
  EXPECT_EQ(draw(), (std::vector<DrawnRect>{{0, 0, 960, 720}}));
}

// Drawn change by change, the output is what one draw of the last picture gives, in every mode
// and at sizes with and without bars and blends; and nothing is drawn outside the rectangles
// returned.
TEST(SharpScalerChanges, DrawnChangeByChangeIsDrawnAsAWhole) {
  constexpr std::array<uint32_t, 4> kDark = {0xFF000000u, 0xFF006666u, 0xFF660066u, 0xFF666666u};
  struct Case {
    int width;
    int height;
    ScalingMode mode;
    bool scanlines;
  };
  const Case cases[] = {
      {960, 720, ScalingMode::Sharp, false},   {1001, 677, ScalingMode::Sharp, false},
      {1001, 677, ScalingMode::Smooth, false}, {1280, 1024, ScalingMode::Integer, true},
      {700, 500, ScalingMode::Square, false},  {333, 250, ScalingMode::Sharp, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const OutputGeometry geometry = computeOutputGeometry(c.width, c.height, c.mode);
    const SharpScaler::Colours colours{kArgb, c.scanlines ? std::optional(kDark) : std::nullopt};
    const auto size = static_cast<std::size_t>(c.width * c.height);
    SharpScaler stepwise;
    stepwise.configure(geometry, c.width, c.height, colours);
    std::vector<uint32_t> target(size, 0x12345678u);
    Screen::Pixels pixels{};
    stepwise.draw(pixels, target.data(), c.width);

    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7FFFu;
    };
    for (int step = 0; step < 40; ++step) {
      // A few small sprites moved, and now and then a whole row or column, or nothing.
      const int changes = static_cast<int>(next() % 4);
      for (int i = 0; i < changes; ++i) {
        const int x0 = static_cast<int>(next() % Screen::kWidth);
        const int y0 = static_cast<int>(next() % Screen::kHeight);
        const int w = step % 9 == 0 ? Screen::kWidth : 1 + static_cast<int>(next() % 12);
        const int h = step % 11 == 0 ? Screen::kHeight : 1 + static_cast<int>(next() % 12);
        for (int y = y0; y < std::min(Screen::kHeight, y0 + h); ++y) {
          for (int x = x0; x < std::min(Screen::kWidth, x0 + w); ++x) {
            pixels[static_cast<std::size_t>(y * Screen::kWidth + x)] =
                static_cast<uint8_t>(next() % 4);
          }
        }
      }
      std::vector<uint32_t> before = target;
      const std::vector<DrawnRect> drawn = stepwise.draw(pixels, target.data(), c.width);
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          const auto i = static_cast<std::size_t>(y * c.width + x);
          if (target[i] == before[i]) continue;
          const bool inside = std::any_of(drawn.begin(), drawn.end(), [&](const DrawnRect& r) {
            return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
          });
          ASSERT_TRUE(inside) << "step " << step << ": " << x << "," << y << " outside";
        }
      }
    }
    SharpScaler whole;
    whole.configure(geometry, c.width, c.height, colours);
    std::vector<uint32_t> expected(size, 0x12345678u);
    whole.draw(pixels, expected.data(), c.width);
    for (std::size_t i = 0; i < size; ++i) {
      ASSERT_EQ(target[i], expected[i]) << "at " << i % static_cast<std::size_t>(c.width) << ","
                                        << i / static_cast<std::size_t>(c.width);
    }
  }
}

TEST_F(SharpScalerTest, SquareScalingIsPlainNearestNeighbour) {
  configure(960, 720, ScalingMode::Square);  // 3 x 3 per pixel at (0, 60)
  fillPattern();
  draw();
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 960; ++x) {
      ASSERT_EQ(at(x, 60 + y), kArgb[pattern(x / 3, y / 3)]) << x << "," << y;
    }
  }
  EXPECT_EQ(at(0, 59), kArgb[0]);
  EXPECT_EQ(at(959, 660), kArgb[0]);
}

TEST_F(SharpScalerTest, IntegerScalingKeepsEveryRowExact) {
  // 800 x 600 at (80, 60): three output rows a screen row, 2.5 output columns a screen column.
  configure(960, 720, ScalingMode::Integer);
  for (int x = 0; x < Screen::kWidth; ++x) setPixel(x, 7, 3);  // one white row on black
  draw();
  for (int y = 0; y < 600; ++y) {
    const uint32_t expected = y / 3 == 7 ? kArgb[3] : kArgb[0];
    for (int x = 0; x < 800; ++x) ASSERT_EQ(at(80 + x, 60 + y), expected) << x << "," << y;
  }
}

TEST_F(SharpScalerTest, SmoothScalingBlendsAcrossAWholeScreenPixel) {
  // Three output pixels a screen pixel: sharp blends only where an output pixel straddles an
  // edge between two (one column at most), smooth ramps over the screen pixel's width.
  auto blendedColumns = [&](ScalingMode mode) {
    configure(960, 720, mode);
    for (int y = 0; y < Screen::kHeight; ++y) {
      for (int x = 100; x < Screen::kWidth; ++x) setPixel(x, y, 3);
    }
    draw();
    int blended = 0;
    for (int x = 0; x < 960; ++x) {
      if (at(x, 360) != kArgb[0] && at(x, 360) != kArgb[3]) ++blended;
    }
    return blended;
  };
  EXPECT_EQ(blendedColumns(ScalingMode::Sharp), 0);  // 3 x 320 = 960: exact columns
  EXPECT_GE(blendedColumns(ScalingMode::Smooth), 2);
}

TEST_F(SharpScalerTest, ScanlinesDarkenEveryOtherOutputRow) {
  constexpr std::array<uint32_t, 4> kDark = {0xFF000000u, 0xFF006666u, 0xFF660066u, 0xFF666666u};
  configure(960, 720, ScalingMode::Integer, kDark);  // 600 rows from y 60
  fillPattern();
  draw();
  for (int y = 0; y < 600; ++y) {
    const auto& colours = y % 2 == 1 ? kDark : kArgb;
    for (int x : {0, 1, 3, 5, 400, 799}) {  // columns that fall on one screen pixel
      ASSERT_EQ(at(80 + x, 60 + y), colours[pattern(x * 2 / 5, y / 3)]) << x << "," << y;
    }
  }
  // A change redraws its rows in the right colours too.
  setPixel(0, 100, 3);  // output rows 360-362 of the picture
  draw();
  EXPECT_EQ(at(80, 60 + 300), kArgb[3]);
  EXPECT_EQ(at(80, 60 + 301), kDark[3]);
  EXPECT_EQ(at(80, 60 + 302), kArgb[3]);
}
}  // namespace
}  // namespace vexar::port
