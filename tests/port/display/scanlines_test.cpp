#include "port/display/scanlines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexar::port {
namespace {

int channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFFu); }

TEST(Scanlines, ShowFromThreeOutputRowsAScreenRow) {
  EXPECT_FALSE(scanlinesShown(computeOutputGeometry(800, 599, ScalingMode::Sharp)));
  EXPECT_TRUE(scanlinesShown(computeOutputGeometry(800, 600, ScalingMode::Sharp)));
  EXPECT_TRUE(scanlinesShown(computeOutputGeometry(960, 720, ScalingMode::Sharp)));  // 3.6
  EXPECT_TRUE(scanlinesShown(computeOutputGeometry(960, 720, ScalingMode::Integer)));
  EXPECT_FALSE(scanlinesShown(computeOutputGeometry(960, 500, ScalingMode::Square)));  // 2x
  EXPECT_TRUE(scanlinesShown(computeOutputGeometry(1920, 1440, ScalingMode::Smooth)));
  EXPECT_FALSE(isScanline(0));
  EXPECT_TRUE(isScanline(1));
  EXPECT_FALSE(isScanline(598));
}

// For every palette: the dark rows at 60 % of the bright ones, and a bright and a dark row
// together as bright as the colour itself, wherever a channel has room to be brightened.
TEST(Scanlines, DarkRowsAtSixtyPercentAndTheAverageKept) {
  for (const Palette& palette : palettes()) {
    const ScanlinePalettes lines = scanlinePalettes(palette.rgb);
    for (std::size_t i = 0; i < palette.rgb.size(); ++i) {
      for (int shift : {16, 8, 0}) {
        SCOPED_TRACE(testing::Message() << palette.name << " index " << i << " shift " << shift);
        const int colour = channel(palette.rgb[i], shift);
        const int bright = channel(lines.bright[i], shift);
        const int dark = channel(lines.dark[i], shift);
        EXPECT_NEAR(dark, kScanlineLevel * bright, 0.5);
        EXPECT_GE(bright, colour);
        if (bright < 255) {
          EXPECT_NEAR((bright + dark) / 2.0, colour, 1.0);
        } else {  // a full channel cannot go brighter: the average falls short, as little as may be
          EXPECT_EQ(std::lround(colour * 2.0 / (1.0 + kScanlineLevel)) >= 255, true);
        }
      }
    }
  }
  // The game's own colours, worked out: AA brightened to D5, darkened to 80.
  const ScanlinePalettes cga1 = scanlinePalettes(*findPalette("cga1"));
  EXPECT_EQ(cga1.bright, (PaletteRgb{0x000000, 0x00D5D5, 0xD500D5, 0xD5D5D5}));
  EXPECT_EQ(cga1.dark, (PaletteRgb{0x000000, 0x008080, 0x800080, 0x808080}));
}

}  // namespace
}  // namespace vexar::port
