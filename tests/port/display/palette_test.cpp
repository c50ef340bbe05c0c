/*
 * Checks the display palettes by name and by colour value. The first tests compare the list, the
 * lookup and the joined string of names with one another, so a mismatch between them fails. The
 * monochrome tests then recompute each entry from the game's own colours, which the two helpers
 * take apart as 0xRRGGBB numbers.
 */
#include "port/display/palette.h"

#include <gtest/gtest.h>

#include <string>

#include "game/pc/screen.h"

namespace vexar::port {
namespace {

// Shift 16 takes red, 8 green and 0 blue: 0xFFB000 at shift 8 gives 0xB0, or 176.
int channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFFu); }
// The weights add up to 1, so a grey's luminance is its channel value: 0xAAAAAA gives 170.
double luminance(uint32_t rgb) {
  return 0.299 * channel(rgb, 16) + 0.587 * channel(rgb, 8) + 0.114 * channel(rgb, 0);
}

TEST(Palettes, TheFaithfulOneIsTheGamesOwnAndComesFirst) {
  ASSERT_FALSE(palettes().empty());
  EXPECT_EQ(palettes().front().name, kDefaultPalette);
  EXPECT_EQ(palettes().front().rgb, pc::kPaletteRgb);
  EXPECT_EQ(findPalette(kDefaultPalette), pc::kPaletteRgb);
}

TEST(Palettes, EveryNameIsFoundAndListedOnce) {
  std::string listed;
  for (const Palette& palette : palettes()) {
    EXPECT_EQ(findPalette(palette.name), palette.rgb) << palette.name;
    EXPECT_EQ(palette.rgb[0], 0x000000u) << palette.name << ": black stays black";
    if (!listed.empty()) listed += ", ";
    listed += palette.name;
  }
  EXPECT_EQ(paletteNameList(), listed);
  // The lookup is exact: upper case, an empty name or a trailing space gives nullopt, not the
  // nearest match.
  EXPECT_EQ(findPalette("CGA1"), std::nullopt);
  EXPECT_EQ(findPalette(""), std::nullopt);
  EXPECT_EQ(findPalette("green "), std::nullopt);
}

// A monochrome monitor: each index at the luminance of its game colour, in the phosphor's hue,
// the game's white at the phosphor's full colour.
struct MonochromeCase {
  const char* name;
  uint32_t phosphor;
};

class MonochromeTest : public testing::TestWithParam<MonochromeCase> {};

TEST_P(MonochromeTest, ShowsEachColoursLuminanceInThePhosphorsColour) {
  const auto rgb = findPalette(GetParam().name);
  ASSERT_TRUE(rgb.has_value());
  const uint32_t phosphor = GetParam().phosphor;
  EXPECT_EQ((*rgb)[0], 0x000000u);
  EXPECT_EQ((*rgb)[3], phosphor);
  const double white = luminance(pc::kPaletteRgb[3]);
  for (std::size_t i = 0; i < rgb->size(); ++i) {
    // Dividing by white puts index 3 at level 1. The game's cyan, 0x00AAAA, has luminance 119.17
    // against white's 170, so level 0.701; a phosphor channel of 255 then expects 178.76, and the
    // palette must hold 179.
    const double level = luminance(pc::kPaletteRgb[i]) / white;
    for (int shift : {16, 8, 0}) {
      EXPECT_NEAR(channel((*rgb)[i], shift), channel(phosphor, shift) * level, 0.5)
          << "index " << i << " channel " << shift;
    }
  }
  // Magenta is darker than cyan in the game's colours, and so it stays; all four differ.
  EXPECT_LT(luminance((*rgb)[0]), luminance((*rgb)[2]));
  EXPECT_LT(luminance((*rgb)[2]), luminance((*rgb)[1]));
  EXPECT_LT(luminance((*rgb)[1]), luminance((*rgb)[3]));
}

INSTANTIATE_TEST_SUITE_P(Phosphors, MonochromeTest,
                         testing::Values(MonochromeCase{"green", 0x33FF33},
                                         MonochromeCase{"amber", 0xFFB000},
                                         MonochromeCase{"white", 0xF0F0F0}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vexar::port
