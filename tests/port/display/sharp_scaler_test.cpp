#include "port/display/sharp_scaler.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vexar::port {

using platform::Screen;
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
  const std::vector<RowSpan>& draw() { return scaler_.draw(pixels_, target_.data(), width_); }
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
  EXPECT_EQ(draw(), (std::vector<RowSpan>{{0, 720}}));
  EXPECT_EQ(at(0, 0), kArgb[0]);
  EXPECT_EQ(at(1279, 719), kArgb[0]);
  EXPECT_EQ(at(160, 0), kArgb[3]);  // the top-left pixel, three wide
  EXPECT_EQ(at(162, 0), kArgb[3]);
  EXPECT_EQ(at(163, 0), kArgb[0]);
  EXPECT_EQ(at(1119, 719), kArgb[2]);  // the bottom-right pixel
  EXPECT_EQ(at(1120, 719), kArgb[0]);
}

TEST_F(SharpScalerTest, RedrawsOnlyTheRowsThatChanged) {
  configure(960, 720, ScalingMode::Sharp);
  draw();
  EXPECT_TRUE(draw().empty());  // nothing changed: nothing to send

  setPixel(10, 100, 1);  // source row 100 shows in output rows 360-363
  const auto spans = draw();
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_LE(spans[0].firstRow, 360);
  EXPECT_GE(spans[0].firstRow + spans[0].rowCount, 364);
  EXPECT_LE(spans[0].rowCount, 6);
  EXPECT_EQ(at(31, 361), kArgb[1]);

  // Two changes far apart are two spans.
  setPixel(0, 0, 3);
  setPixel(0, 199, 3);
  EXPECT_EQ(draw().size(), 2u);

  scaler_.invalidate();
  EXPECT_EQ(draw(), (std::vector<RowSpan>{{0, 720}}));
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
