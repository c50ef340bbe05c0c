// captureBlock and putBlock: the ImageBlock byte layout, set and invert, and the range checks.
#include "game/pc/image_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/pc/platform_error.h"
#include "game/pc/screen.h"
#include "tests/kit/pictures.h"

namespace vexar::pc {
namespace {

using testing::OpenScreen;
using testing::picture;

// Returns the header and the packed rows, without the rest of the buffer. The size comes from the
// width and height in the buffer's own header, so a block must have been captured first: 9 x 2
// gives 4 + 2 x 3 = 10 bytes.
std::vector<uint8_t> blockBytes(const ImageBuffer& buffer) {
  std::vector<uint8_t> bytes;
  for (std::size_t i = 0; i < ImageBuffer::blockBytes(buffer.width(), buffer.height()); ++i) {
    bytes.push_back(buffer.byte(i));
  }
  return bytes;
}

TEST(ImageBlock, NineWideRowsTakeThreeBytesWithTheLastPixelInTheTopBits) {
  OpenScreen pc;
  // Rows 0-1 of a 9 x 2 block: pixel colours (x + y) mod 4.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 9; ++x) pc.screen.plotPoint(50 + x, 70 + y, (x + y) % 4);
  }
  ImageBuffer buffer("heroBackground", 201);
  // With every bit set beforehand, the zero padding bits below can only come from the capture.
  buffer.words().assign(201, 0xFFFF);  // whatever an earlier capture left
  // Both corners belong to the block: columns 50 to 58 are 9 pixels, rows 70 to 71 are 2.
  pc.screen.captureBlock(50, 70, 58, 71, buffer);

  EXPECT_EQ(buffer.words()[0], 9);
  EXPECT_EQ(buffer.words()[1], 2);
  // Row 0: 0 1 2 3 | 0 1 2 3 | 0, row 1: 1 2 3 0 | 1 2 3 0 | 1, padding bits 0.
  const std::vector<uint8_t> expected = {9, 0, 2, 0, 0x1B, 0x1B, 0x00, 0x6C, 0x6C, 0x40};
  // Each byte holds four pixels of two bits, the leftmost in the top bits: 0 1 2 3 is 00 01 10 11,
  // or 0x1B. The ninth pixel has a byte to itself, so colour 1 gives 01 and six zero bits, 0x40.
  EXPECT_EQ(blockBytes(buffer), expected);
  // The buffer beyond the block keeps what it held.
  EXPECT_EQ(buffer.words()[5], 0xFFFF);
}

TEST(ImageBlock, HeaderIsLittleEndianWidthAndHeight) {
  OpenScreen pc;
  ImageBuffer buffer("logoImage", 2318);
  pc.screen.captureBlock(0, 0, 299, 20, buffer);  // 300 x 21: the width needs both bytes
  // 300 is 256 + 44, so the low byte is 44 and the high byte 1.
  EXPECT_EQ(buffer.byte(0), 300 & 0xFF);
  EXPECT_EQ(buffer.byte(1), 300 >> 8);
  EXPECT_EQ(buffer.byte(2), 21);
  EXPECT_EQ(buffer.byte(3), 0);
  EXPECT_EQ(buffer.width(), 300);
  EXPECT_EQ(buffer.height(), 21);
}

TEST(ImageBlock, CaptureThenPutBackLeavesTheScreenUnchanged) {
  struct Case {
    int x1, y1, x2, y2;
    std::size_t capacity_words;
  };
  // The last capacity is an exact fit: 200 rows of 80 bytes and the 4-byte header are 16004 bytes,
  // or 8002 words.
  const std::vector<Case> cases = {
      {100, 100, 108, 108, 201},  // the 9 x 9 hero block
      {0, 0, 0, 0, 51},           // one pixel
      {311, 191, 319, 199, 201},  // the bottom right corner
      {0, 0, 160, 20, 2318},      // the title's size
      {0, 0, 319, 199, 8002},     // the whole screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x2 - c.x1 + 1) + " x " + std::to_string(c.y2 - c.y1 + 1));
    OpenScreen pc;
    testing::fillWithPattern(pc.screen);
    const Screen::Pixels before = pc.screen.pixels();
    ImageBuffer buffer("scratch", c.capacity_words);
    pc.screen.captureBlock(c.x1, c.y1, c.x2, c.y2, buffer);
    // Putting the block where it came from shows only that nothing is disturbed; that pixels are
    // really copied is checked by the next test, which puts a block elsewhere.
    pc.screen.putBlock(c.x1, c.y1, buffer, PutAction::Set);
    EXPECT_EQ(pc.screen.pixels(), before);
  }
}

// Putting changes exactly the block's rectangle: the padding bits of each row's last byte
// draw nothing, even when they are not 0.
TEST(ImageBlock, PutChangesExactlyItsRectangleAndCopiesItsPixels) {
  OpenScreen pc;
  testing::fillWithPattern(pc.screen);
  ImageBuffer buffer("bugImage", 201);
  pc.screen.captureBlock(10, 10, 18, 18, buffer);
  // i is the first byte of each 3-byte row after the header, and i + 2 the last one. Its low six
  // bits, 0x3F, are the three pixel places that a 9-wide row leaves unused.
  for (std::size_t i = 4; i < ImageBuffer::blockBytes(9, 9); i += 3) {
    buffer.setByte(i + 2, static_cast<uint8_t>(buffer.byte(i + 2) | 0x3F));
  }
  const Screen::Pixels before = pc.screen.pixels();
  pc.screen.putBlock(200, 150, buffer, PutAction::Set);
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      const bool inside = x >= 200 && x <= 208 && y >= 150 && y <= 158;
      // The block was captured at (10, 10) and put at (200, 150), so its source lies 190 columns
      // to the left and 140 rows up: (200, 150) is compared with (10, 10).
      const int expected = inside ? before[static_cast<std::size_t>((y - 140) * 320 + x - 190)]
                                  : before[static_cast<std::size_t>(y * 320 + x)];
      ASSERT_EQ(pc.screen.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(ImageBlock, SetAndInvertOfABlackBlock) {
  OpenScreen pc;
  ImageBuffer eraser("heroSnapshot", 201);
  // This has to come before the pattern is drawn, while the screen is still black, so that each
  // pixel of the block is colour 0.
  pc.screen.captureBlock(0, 0, 8, 8, eraser);  // black
  testing::fillWithPattern(pc.screen);
  const std::vector<std::string> original = picture(pc.screen, 100, 100, 9, 9);

  // Invert draws 3 minus the block's colour and takes no account of what is on the screen: 3 - 0
  // is white over the whole pattern.
  pc.screen.putBlock(100, 100, eraser, PutAction::Invert);
  EXPECT_EQ(picture(pc.screen, 100, 100, 9, 9), std::vector<std::string>(9, "#########"));
  pc.screen.putBlock(100, 100, eraser, PutAction::Set);
  EXPECT_EQ(picture(pc.screen, 100, 100, 9, 9), std::vector<std::string>(9, "........."));
}

TEST(ImageBlock, InvertDrawsThreeMinusEachColourAndTwiceRestores) {
  OpenScreen pc;
  testing::fillWithPattern(pc.screen);
  const Screen::Pixels before = pc.screen.pixels();
  ImageBuffer buffer("flashBackup", 201);
  pc.screen.captureBlock(40, 40, 48, 48, buffer);

  pc.screen.putBlock(40, 40, buffer, PutAction::Invert);
  for (int y = 40; y <= 48; ++y) {
    for (int x = 40; x <= 48; ++x) {
      ASSERT_EQ(pc.screen.pixel(x, y), 3 - before[static_cast<std::size_t>(y * 320 + x)]);
    }
  }
  // The block must be captured again. The buffer still holds the original colours, and inverting
  // those a second time would draw the same negative; from the negative, 3 - (3 - c) gives c back.
  pc.screen.captureBlock(40, 40, 48, 48, buffer);
  pc.screen.putBlock(40, 40, buffer, PutAction::Invert);
  EXPECT_EQ(pc.screen.pixels(), before);
}

// The hero as the credits screen makes it, put inverted on black: a magenta body and black
// feet on a white background.
TEST(ImageBlock, InvertedHeroShowsAMagentaBodyAndBlackFeet) {
  OpenScreen pc;
  testing::draw(pc.screen, 0, 0,
                {"...cc...", ".cccccc.", ".ccc..c.", "cccc..cc", "ccc.cccc", ".ccc....", ".cccccc.",
                 "...cc...", "###..###"});
  ImageBuffer hero("heroRightImage", 201);
  // The drawing is 8 wide and 9 high, so each row fills two bytes with no padding.
  pc.screen.captureBlock(0, 0, 7, 8, hero);
  // Inverting swaps colours 0 and 3, and 1 and 2, so the white feet turn black and the black
  // background turns white.
  pc.screen.putBlock(150, 100, hero, PutAction::Invert);
  EXPECT_EQ(picture(pc.screen, 150, 100, 8, 9),
            (std::vector<std::string>{"###mm###", "#mmmmmm#", "#mmm##m#", "mmmm##mm", "mmm#mmmm",
                                      "#mmm####", "#mmmmmm#", "###mm###", "...##..."}));
}

TEST(ImageBlock, OutOfRangeCallsThrowAndNameTheBuffer) {
  struct Case {
    const char* name;
    std::function<void(Screen&, ImageBuffer&)> call;
    std::size_t capacity_words;
    std::string mentions;
  };
  // Gives the buffer a valid 9 x 9 block first, so that the put cases using it can fail only for
  // their position.
  const auto captured = [](Screen& s, ImageBuffer& b) { s.captureBlock(0, 0, 8, 8, b); };
  // Where the position is wrong, the whole call is expected in the message, and the third number
  // of putBlock is the action: 0 for Set, 1 for Invert. Where a capture does not fit, only the
  // buffer's name is looked for.
  const std::vector<Case> cases = {
      {"x1 > x2", [](Screen& s, ImageBuffer& b) { s.captureBlock(9, 0, 8, 8, b); }, 201,
       "captureBlock(9, 0, 8, 8, heroBackground)"},
      {"y1 > y2", [](Screen& s, ImageBuffer& b) { s.captureBlock(0, 9, 8, 8, b); }, 201,
       "captureBlock(0, 9, 8, 8, heroBackground)"},
      {"left of the screen", [](Screen& s, ImageBuffer& b) { s.captureBlock(-1, 0, 7, 8, b); }, 201,
       "captureBlock(-1, 0, 7, 8, heroBackground)"},
      {"right of the screen", [](Screen& s, ImageBuffer& b) { s.captureBlock(312, 0, 320, 8, b); },
       201, "captureBlock(312, 0, 320, 8, heroBackground)"},
      {"below the screen", [](Screen& s, ImageBuffer& b) { s.captureBlock(0, 192, 8, 200, b); },
       201, "captureBlock(0, 192, 8, 200, heroBackground)"},
      {"the title into a small buffer",
       [](Screen& s, ImageBuffer& b) { s.captureBlock(0, 0, 160, 20, b); }, 201, "heroBackground"},
      {"one byte more than the buffer holds",  // 4 + 99 x 1 = 103 bytes > 102
       [](Screen& s, ImageBuffer& b) { s.captureBlock(0, 0, 3, 98, b); }, 51, "heroBackground"},
      {"a buffer never captured",
       [](Screen& s, ImageBuffer& b) { s.putBlock(0, 0, b, PutAction::Set); }, 201,
       "putBlock(0, 0, 0, heroBackground)"},
      {"put past the right edge",
       [&](Screen& s, ImageBuffer& b) {
         captured(s, b);
         // Nine columns from 312 reach column 320, one past the last.
         s.putBlock(312, 0, b, PutAction::Set);
       },
       201, "putBlock(312, 0, 0, heroBackground)"},
      {"put past the bottom edge",
       [&](Screen& s, ImageBuffer& b) {
         captured(s, b);
         s.putBlock(0, 192, b, PutAction::Invert);
       },
       201, "putBlock(0, 192, 1, heroBackground)"},
      {"put at a negative x",
       [&](Screen& s, ImageBuffer& b) {
         captured(s, b);
         s.putBlock(-1, 0, b, PutAction::Set);
       },
       201, "putBlock(-1, 0, 0, heroBackground)"},
      {"a header larger than the buffer",
       [](Screen& s, ImageBuffer& b) {
         // A 40 x 40 block needs 4 + 40 x 10 = 404 bytes and the buffer has 402. It would fit on
         // the screen at (0, 0), so only the capacity check can refuse it.
         b.words()[0] = 40;
         b.words()[1] = 40;
         s.putBlock(0, 0, b, PutAction::Set);
       },
       201, "putBlock(0, 0, 0, heroBackground)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new screen and buffer, so no header from an earlier case can hide an error.
    OpenScreen pc;
    testing::fillWithPattern(pc.screen);
    ImageBuffer buffer("heroBackground", c.capacity_words);
    try {
      c.call(pc.screen, buffer);
      ADD_FAILURE() << "no PlatformError";
    } catch (const PlatformError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
  }

  // Exactly the capacity is allowed: 4 + 98 x 1 = 102 bytes in 51 words.
  OpenScreen pc;
  ImageBuffer pixelScratch("pixelScratch", 51);
  // With the 99-row case above, this fixes the limit to the byte: 102 bytes fit, 103 are refused.
  EXPECT_NO_THROW(pc.screen.captureBlock(0, 0, 3, 97, pixelScratch));
}

}  // namespace
}  // namespace vexar::pc
