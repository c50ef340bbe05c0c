#include "port/display/output_geometry.h"

#include <gtest/gtest.h>

namespace vexar::platform {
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

INSTANTIATE_TEST_SUITE_P(
    Table, OutputGeometryTest,
    testing::Values(
        // The default window: 4:3 fills it; 3x wide, 4x tall blown up, then down to 720 rows.
        GeometryCase{"default", 960, 720, kSharp, {{0, 0, 960, 720}, 3, 4, true}},
        // Wide output: bars left and right, centred.
        GeometryCase{"wide", 1280, 720, kSharp, {{160, 0, 960, 720}, 3, 4, true}},
        // Tall output: bars above and below.
        GeometryCase{"tall", 800, 800, kSharp, {{0, 100, 800, 600}, 3, 3, true}},
        // 5 x 6 per pixel is exact: no linear step at all.
        GeometryCase{"exact", 1600, 1200, kSharp, {{0, 0, 1600, 1200}, 5, 6, false}},
        // The smallest window.
        GeometryCase{"minimum", 320, 240, kSharp, {{0, 0, 320, 240}, 1, 2, true}},
        // A HiDPI drawable twice the default window.
        GeometryCase{"hidpi", 1920, 1440, kSharp, {{0, 0, 1920, 1440}, 6, 8, true}},
        // Odd sizes round to the nearest pixel and stay inside the output.
        GeometryCase{"odd", 1001, 751, kSharp, {{0, 0, 1001, 751}, 4, 4, true}},
        // Whole multiples only: 3 x 4 would need 800 rows, so 2 x 2, centred.
        GeometryCase{"integer default", 960, 720, kInteger, {{160, 160, 640, 400}, 2, 2, false}},
        GeometryCase{"integer exact", 1600, 1200, kInteger, {{0, 0, 1600, 1200}, 5, 6, false}},
        // Full HD: 6 x 7 and 5 x 6 are too tall; 4 x 5 fits.
        GeometryCase{"integer full hd", 1920, 1080, kInteger, {{320, 40, 1280, 1000}, 4, 5, false}},
        // Smaller than the screen itself: integer falls back to a shrunk sharp picture.
        GeometryCase{"integer too small", 300, 200, kInteger, {{16, 0, 267, 200}, 1, 1, true}},
        GeometryCase{"empty", 0, 0, kSharp, {{0, 0, 0, 0}, 1, 1, false}}),
    [](const testing::TestParamInfo<GeometryCase>& param) {
      std::string name = param.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST(InitialWindowSize, IsAMultipleOfTheFourByThreeFrame) {
  EXPECT_EQ(initialWindowSize(0), (WindowSize{960, 720}));
  EXPECT_EQ(initialWindowSize(1), (WindowSize{320, 240}));
  EXPECT_EQ(initialWindowSize(4), (WindowSize{1280, 960}));
}

}  // namespace
}  // namespace vexar::platform
