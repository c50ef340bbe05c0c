#include "port/display/output_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vexar::port {
namespace {

struct GeometryCase {
  const char* name;
  int outputWidth;
  int outputHeight;
  ScalingMode mode;
  OutputGeometry expected;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class OutputGeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(OutputGeometryTest, PlacesThePicture) {
  const GeometryCase& c = GetParam();
  const OutputGeometry got = computeOutputGeometry(c.outputWidth, c.outputHeight, c.mode);
  EXPECT_EQ(got.rect, c.expected.rect);
  EXPECT_EQ(got.prescaleX, c.expected.prescaleX);
  EXPECT_EQ(got.prescaleY, c.expected.prescaleY);
  EXPECT_EQ(got.needsLinear, c.expected.needsLinear);
}

constexpr auto kSharp = ScalingMode::Sharp;
constexpr auto kInteger = ScalingMode::Integer;
constexpr auto kSquare = ScalingMode::Square;
constexpr auto kSmooth = ScalingMode::Smooth;

INSTANTIATE_TEST_SUITE_P(
    Table, OutputGeometryTest,
    testing::Values(
        // Sharp. The default window: 4:3 fills it; 3x wide, 4x tall blown up, then down.
        GeometryCase{"sharp 960x720", 960, 720, kSharp, {{0, 0, 960, 720}, 3, 4, true}},
        // Wider than 4:3: bars left and right, centred; taller: bars above and below.
        GeometryCase{"sharp 1100x800", 1100, 800, kSharp, {{16, 0, 1067, 800}, 4, 4, true}},
        GeometryCase{"sharp 1280x1024", 1280, 1024, kSharp, {{0, 32, 1280, 960}, 4, 5, true}},
        // 5 x 6 per pixel is exact: no linear step at all.
        GeometryCase{"sharp exact", 1600, 1200, kSharp, {{0, 0, 1600, 1200}, 5, 6, false}},
        // A HiDPI drawable twice the default window.
        GeometryCase{"sharp hidpi", 1920, 1440, kSharp, {{0, 0, 1920, 1440}, 6, 8, true}},
        // Odd sizes round to the nearest pixel and stay inside the output.
        GeometryCase{"sharp odd", 1001, 751, kSharp, {{0, 0, 1001, 751}, 4, 4, true}},
        GeometryCase{"sharp tiny", 200, 100, kSharp, {{33, 0, 133, 100}, 1, 1, true}},

        // Integer: 200 rows times a whole number, 4:3. The default window takes three times
        // (four would need 800 rows), not two, in the same shape as in any other window.
        GeometryCase{"integer 960x720", 960, 720, kInteger, {{80, 60, 800, 600}, 3, 3, true}},
        GeometryCase{"integer 1100x800", 1100, 800, kInteger, {{16, 0, 1067, 800}, 4, 4, true}},
        // Five times would be 1333 wide.
        GeometryCase{
            "integer 1280x1024", 1280, 1024, kInteger, {{106, 112, 1067, 800}, 4, 4, true}},
        GeometryCase{"integer full hd", 1920, 1080, kInteger, {{293, 40, 1333, 1000}, 5, 5, true}},
        GeometryCase{"integer hidpi", 1920, 1440, kInteger, {{26, 20, 1867, 1400}, 6, 7, true}},
        // Six times: 1600 x 1200, exact both ways.
        GeometryCase{"integer exact", 1600, 1200, kInteger, {{0, 0, 1600, 1200}, 5, 6, false}},
        GeometryCase{"integer one row each", 300, 200, kInteger, {{16, 0, 267, 200}, 1, 1, true}},
        // Not 200 rows: the 4:3 picture shrunk.
        GeometryCase{"integer tiny", 200, 150, kInteger, {{0, 0, 200, 150}, 1, 1, true}},

        // Square: whole multiples both ways, 16:10.
        GeometryCase{"square 960x720", 960, 720, kSquare, {{0, 60, 960, 600}, 3, 3, false}},
        GeometryCase{"square 1100x800", 1100, 800, kSquare, {{70, 100, 960, 600}, 3, 3, false}},
        GeometryCase{"square 1280x1024", 1280, 1024, kSquare, {{0, 112, 1280, 800}, 4, 4, false}},
        GeometryCase{"square hidpi", 1920, 1440, kSquare, {{0, 120, 1920, 1200}, 6, 6, false}},
        GeometryCase{"square one each", 320, 240, kSquare, {{0, 20, 320, 200}, 1, 1, false}},
        GeometryCase{"square tiny", 300, 200, kSquare, {{0, 6, 300, 188}, 1, 1, true}},

        // Smooth: the sharp rectangle, filtered from the screen's own pixels.
        GeometryCase{"smooth 960x720", 960, 720, kSmooth, {{0, 0, 960, 720}, 1, 1, true}},
        GeometryCase{"smooth 1280x1024", 1280, 1024, kSmooth, {{0, 32, 1280, 960}, 1, 1, true}},
        GeometryCase{"smooth hidpi", 1920, 1440, kSmooth, {{0, 0, 1920, 1440}, 1, 1, true}},

        GeometryCase{"empty", 0, 0, kSharp, {{0, 0, 0, 0}, 1, 1, false}},
        GeometryCase{"empty integer", 0, 720, kInteger, {{0, 0, 0, 0}, 1, 1, false}}),
    [](const testing::TestParamInfo<GeometryCase>& param) {
      std::string name = param.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// Over a sweep of window sizes, from smaller than the screen to larger than 4K, each mode keeps
// one shape, centred inside the output, as large as its rule allows.
TEST(OutputGeometryShape, NeverChangesWithTheWindowSize) {
  for (int width = 150; width <= 4000; width += 37) {
    for (int height = 100; height <= 2600; height += 41) {
      for (const ScalingMode mode : {kSharp, kInteger, kSquare, kSmooth}) {
        const OutputRect r = computeOutputGeometry(width, height, mode).rect;
        SCOPED_TRACE(testing::Message()
                     << width << "x" << height << " mode " << static_cast<int>(mode) << ": "
                     << r.width << "x" << r.height << " at " << r.x << "," << r.y);
        ASSERT_GT(r.width, 0);
        ASSERT_GT(r.height, 0);
        ASSERT_LE(r.width, width);
        ASSERT_LE(r.height, height);
        ASSERT_EQ(r.x, (width - r.width) / 2);
        ASSERT_EQ(r.y, (height - r.height) / 2);
        if (mode == kSquare) {
          ASSERT_LE(std::abs(5 * r.width - 8 * r.height), 4);  // 16:10 to the nearest pixel
        } else {
          ASSERT_LE(std::abs(3 * r.width - 4 * r.height), 2);  // 4:3 to the nearest pixel
        }
        switch (mode) {
          case kSharp:
          case kSmooth:  // as large as fits: touches two sides
            ASSERT_TRUE(r.width == width || r.height == height);
            break;
          case kInteger:
            if (r.height >= kSourceHeight) {
              ASSERT_EQ(r.height % kSourceHeight, 0);
              // One more multiple does not fit.
              const int taller = r.height + kSourceHeight;
              ASSERT_TRUE(taller > height || (8 * taller + 3) / 6 > width);
            } else {
              ASSERT_TRUE(height < kSourceHeight || width < 267);
            }
            break;
          case kSquare:
            if (r.width >= kSourceWidth) {
              const int factor = r.width / kSourceWidth;
              ASSERT_EQ(r.width, factor * kSourceWidth);
              ASSERT_EQ(r.height, factor * kSourceHeight);
              ASSERT_TRUE((factor + 1) * kSourceWidth > width ||
                          (factor + 1) * kSourceHeight > height);
            } else {
              ASSERT_TRUE(width < kSourceWidth || height < kSourceHeight);
            }
            break;
        }
      }
    }
  }
}

TEST(InsetGeometry, LandsWhereItsPlaceOfTheScreenIsAndIsScaledAsTheScreenIs) {
  struct Case {
    const char* name;
    int outputWidth;
    int outputHeight;
    ScalingMode mode;
    OutputRect place;
    bool evenRows;
    OutputGeometry expected;
  };
  const OutputRect half{148, 58, 160, 100};
  const Case cases[] = {
      // 3 x 3.6 output pixels a screen pixel: 1.5 x 1.8 a pixel of the inset, from 2 x 2.
      {"sharp 960 x 720", 960, 720, kSharp, half, false, {{444, 208, 480, 360}, 2, 2, true}},
      // The screen at 4 x 4 from y 80: the inset exactly 2 x 2 a pixel.
      {"square 1280 x 960", 1280, 960, kSquare, half, false, {{592, 312, 640, 400}, 2, 2, false}},
      {"smooth 960 x 720", 960, 720, kSmooth, half, false, {{444, 208, 480, 360}, 1, 1, true}},
      // Row 273.6 from the top: one row higher, so that it starts on a bright scanline.
      {"even rows", 1280, 960, kSharp, {148, 57, 160, 100}, true, {{592, 272, 640, 481}, 2, 3, true}},
      {"already even", 1280, 960, kSharp, half, true, {{592, 278, 640, 480}, 2, 3, true}},
      {"the whole screen", 640, 400, kSquare, {0, 0, 320, 200}, false, {{0, 0, 640, 400}, 2, 2, false}},
      {"no screen", 0, 0, kSharp, half, false, {}},
  };
  for (const Case& c : cases) {
    const OutputGeometry screen = computeOutputGeometry(c.outputWidth, c.outputHeight, c.mode);
    const OutputGeometry got = insetGeometry(screen, c.place, c.mode, c.evenRows);
    EXPECT_EQ(got, c.expected) << c.name << ": " << got.rect.x << "," << got.rect.y << " "
                               << got.rect.width << " x " << got.rect.height << " from "
                               << got.prescaleX << " x " << got.prescaleY;
  }
}

TEST(InitialWindowSize, IsAMultipleOfTheFourByThreeFrame) {
  EXPECT_EQ(initialWindowSize(0), (WindowSize{960, 720}));
  EXPECT_EQ(initialWindowSize(1), (WindowSize{320, 240}));
  EXPECT_EQ(initialWindowSize(4), (WindowSize{1280, 960}));
}

TEST(WindowFit, TheLargestScaleThatFitsTheUsableScreen) {
  struct Case {
    int scale;
    OutputRect area;
    WindowSize border;
    int fits;
  };
  const Case cases[] = {
      {5, {0, 0, 1280, 1024}, {}, 4},       // 1600 x 1200 would be cropped on all sides
      {4, {0, 0, 1280, 1024}, {}, 4},       // exactly as wide as the screen
      {4, {0, 0, 1280, 1024}, {2, 30}, 3},  // but not with the window manager's frame
      {0, {0, 0, 800, 600}, {}, 2},         // the default 960 x 720
      {10, {0, 0, 800, 600}, {}, 2},
      {10, {0, 0, 200, 100}, {}, 1},  // nothing fits: the smallest
      {10, {0, 0, 0, 0}, {}, 10},     // the screen is not known
      {12, {0, 0, 0, 0}, {}, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fittingWindowScale(c.scale, c.area, c.border), c.fits)
        << c.scale << " on " << c.area.width << " x " << c.area.height;
  }
}

TEST(WindowFit, AGrownWindowMovesTheLeastToStayOnTheScreen) {
  const OutputRect screen{0, 0, 1280, 1024};
  EXPECT_EQ(keptInside({160, 152, 960, 720}, screen), (OutputRect{160, 152, 960, 720}));
  EXPECT_EQ(keptInside({160, 152, 1280, 960}, screen), (OutputRect{0, 64, 1280, 960}));
  EXPECT_EQ(keptInside({-40, -10, 640, 480}, screen), (OutputRect{0, 0, 640, 480}));
  // Larger than the screen: its top-left corner stays on it.
  EXPECT_EQ(keptInside({500, 500, 1600, 1200}, screen), (OutputRect{0, 0, 1600, 1200}));
  // A second screen to the right, a panel on top.
  EXPECT_EQ(keptInside({2000, 0, 960, 720}, {1280, 40, 1024, 728}),
            (OutputRect{1344, 40, 960, 720}));
  EXPECT_EQ(keptInside({5, 5, 10, 10}, {}), (OutputRect{5, 5, 10, 10}));
}

TEST(WindowFit, TheScaleNearestAHandMadeSize) {
  EXPECT_EQ(nearestWindowScale({1100, 800}), 3);
  EXPECT_EQ(nearestWindowScale({1200, 900}), 4);
  EXPECT_EQ(nearestWindowScale({3000, 700}), 3);  // the 4:3 frame inside a wide window
  EXPECT_EQ(nearestWindowScale({100, 100}), 1);
  EXPECT_EQ(nearestWindowScale({9000, 9000}), 10);
}

}  // namespace
}  // namespace vexar::port
