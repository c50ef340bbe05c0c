// The overlay plane: clear until drawn on, text in the PC font at pixel and grid positions, cut
// at the edges, and a version that moves only when a pixel changed.
#include "port/menu/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/pc/platform_error.h"
#include "overlay_reading.h"

namespace vexar::port {
namespace {

using testing::glyphAt;
using testing::textAt;

int countNotClear(const Overlay& overlay) {
  const auto pixels = overlay.pixels();
  return static_cast<int>(
      std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p != Overlay::kClear; }));
}

TEST(Overlay, StartsClearAndClearsAgain) {
  Overlay overlay;
  EXPECT_TRUE(overlay.isClear());
  EXPECT_EQ(overlay.pixels().size(), 320u * 200u);
  overlay.fillBox(10, 10, 5, 5, 0);
  EXPECT_FALSE(overlay.isClear());
  overlay.clear();
  EXPECT_TRUE(overlay.isClear());
}

TEST(Overlay, TextSetsGlyphPixelsAndLeavesOrPaintsTheRest) {
  Overlay overlay;
  overlay.fillBox(0, 0, 320, 200, 2);
  overlay.drawText(17, 9, "A", 3);  // off the grid: the pixels are where they were asked for
  const auto& glyph = pc::kPcFont['A'];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      EXPECT_EQ(overlay.pixel(17 + x, 9 + y), set ? 3 : 2) << x << "," << y;
    }
  }

  Overlay onClear;
  onClear.drawTextAtCell(1, 1, "A", 1, 0);  // with a background the whole cell is drawn
  EXPECT_EQ(countNotClear(onClear), 64);
  Overlay transparent;
  transparent.drawTextAtCell(1, 1, "A", 1);
  EXPECT_LT(countNotClear(transparent), 64);
  EXPECT_EQ(transparent.pixel(0, 0), Overlay::kClear);
}

TEST(Overlay, GridPositionsCountFromOneAndCentringUsesTheWholeWidth) {
  Overlay overlay;
  overlay.drawTextAtCell(25, 40, "Z", 3);
  EXPECT_EQ(glyphAt(overlay, 25, 40), 'Z');

  overlay.drawTextCentred(8, "Paused", 3);  // 48 pixels wide: from x 136, column 18
  EXPECT_EQ(textAt(overlay, 2, 18, 6), "Paused");
  EXPECT_EQ(textAt(overlay, 2, 17, 1), " ");
}

TEST(Overlay, DrawingPastTheEdgesIsCut) {
  Overlay overlay;
  overlay.fillBox(-10, -10, 20, 20, 1);
  overlay.fillBox(310, 190, 50, 50, 1);
  EXPECT_EQ(overlay.pixel(9, 9), 1);
  EXPECT_EQ(overlay.pixel(10, 10), Overlay::kClear);
  EXPECT_EQ(overlay.pixel(319, 199), 1);

  // A glyph half off the top-left corner keeps the part that is on the plane, where it was.
  Overlay corner;
  corner.drawText(-4, -4, "W", 3, 0);
  const auto& glyph = pc::kPcFont['W'];
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool set = (glyph[static_cast<std::size_t>(y + 4)] & (0x80 >> (x + 4))) != 0;
      EXPECT_EQ(corner.pixel(x, y), set ? 3 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(corner.pixel(4, 0), Overlay::kClear);

  Overlay outside;
  outside.drawFrame(-1, -1, 322, 202, 2);  // every side just off the plane
  outside.drawText(320, 0, "W", 3, 0);
  EXPECT_TRUE(outside.isClear());
}

TEST(Overlay, OutOfRangeArgumentsAreProgrammingErrors) {
  Overlay overlay;
  EXPECT_THROW(overlay.pixel(320, 0), pc::PlatformError);
  EXPECT_THROW(overlay.pixel(0, -1), pc::PlatformError);
  EXPECT_THROW(overlay.fillBox(0, 0, 1, 1, 4), pc::PlatformError);
  EXPECT_THROW(overlay.drawText(0, 0, "x", -1), pc::PlatformError);
  EXPECT_THROW(overlay.drawText(0, 0, "x", 1, 7), pc::PlatformError);
  EXPECT_TRUE(overlay.isClear());
}

TEST(Overlay, VersionMovesOnlyWhenAPixelChanges) {
  Overlay overlay;
  const uint64_t start = overlay.version();
  overlay.clear();  // already clear
  EXPECT_EQ(overlay.version(), start);
  overlay.fillBox(0, 0, 8, 8, 1);
  EXPECT_EQ(overlay.version(), start + 1);
  overlay.fillBox(0, 0, 8, 8, 1);  // the same again
  overlay.drawText(400, 0, "off the plane", 3);
  EXPECT_EQ(overlay.version(), start + 1);

  Overlay drawn;
  drawn.fillBox(0, 0, 8, 8, 1);
  overlay.copyFrom(drawn);  // equal pixels
  EXPECT_EQ(overlay.version(), start + 1);
  drawn.drawText(0, 0, "!", 3, 0);
  overlay.copyFrom(drawn);
  EXPECT_EQ(overlay.version(), start + 2);
  EXPECT_EQ(glyphAt(overlay, 1, 1), '!');
}

TEST(Overlay, AnInsetIsPartOfWhatItShowsAndMustFitThePlane) {
  const std::vector<uint8_t> picture(320u * 200u, 2);
  const PlaneRect place{148, 58, 160, 100};
  Overlay overlay;
  const uint64_t start = overlay.version();
  overlay.setInset({picture, place});
  EXPECT_FALSE(overlay.isClear());
  ASSERT_TRUE(overlay.inset().has_value());
  EXPECT_EQ(overlay.inset()->place, place);
  EXPECT_EQ(overlay.version(), start + 1);
  overlay.setInset({picture, place});  // the same again
  EXPECT_EQ(overlay.version(), start + 1);

  // Drawn afresh without it, the copy loses it; with another picture, it moves on.
  Overlay drawn;
  overlay.copyFrom(drawn);
  EXPECT_FALSE(overlay.inset().has_value());
  EXPECT_TRUE(overlay.isClear());
  EXPECT_EQ(overlay.version(), start + 2);
  std::vector<uint8_t> other = picture;
  other[0] = 3;
  drawn.setInset({other, place});
  overlay.copyFrom(drawn);
  EXPECT_EQ(overlay.inset()->picture[0], 3);
  EXPECT_EQ(overlay.version(), start + 3);
  overlay.clear();
  EXPECT_TRUE(overlay.isClear());

  const struct {
    std::vector<uint8_t> picture;
    PlaneRect place;
  } refused[] = {
      {std::vector<uint8_t>(320u * 100u, 1), place},  // not a whole picture
      {std::vector<uint8_t>(320u * 200u, 4), place},  // not a colour
      {picture, {0, 0, 0, 100}},                      // empty
      {picture, {-1, 0, 160, 100}},                   // off the plane
      {picture, {161, 0, 160, 100}},
      {picture, {0, 101, 160, 100}},
  };
  for (const auto& bad : refused) {
    EXPECT_THROW(overlay.setInset({bad.picture, bad.place}), pc::PlatformError)
        << bad.place.x << "," << bad.place.y << " " << bad.place.width << " x "
        << bad.place.height;
  }
  EXPECT_TRUE(overlay.isClear());
}

}  // namespace
}  // namespace vexar::port
