#include <gtest/gtest.h>

#include "game/pc/speaker.h"
#include "game/play/play.h"
#include "tests/kit/play_fixture.h"

namespace vexar {
namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;

struct PowerTest : testing::PlayFixture, ::testing::Test {
  PowerTest() { s.lives = 2; }

  // The meter's stripes from the top: how many are magenta, and that the rest are cyan.
  int magentaStripes() const {
    int magenta = 0;
    for (int y = 140; y <= 190; y += 2) {
      const int colour = screen.pixel(25, y);
      EXPECT_TRUE(colour == kMagenta || colour == kCyan) << "stripe at y " << y;
      if (colour == kMagenta) {
        EXPECT_EQ(magenta, (y - 140) / 2) << "a magenta stripe below a cyan one at y " << y;
        ++magenta;
      }
    }
    return magenta;
  }
};

TEST_F(PowerTest, RefillDrawsAFullMeterWithARisingToneAndSwallowsKeys) {
  s.soundEffectsOn = 1;
  pc.keyboard.press("p");
  pc.keyboard.press("o");
  refillPower(game);
  EXPECT_EQ(s.power, 5000);
  EXPECT_EQ(s.powerMark, 4800);
  EXPECT_EQ(pc.keyboard.waiting(), 0U);
  EXPECT_EQ(s.lastKey, "");
  EXPECT_EQ(magentaStripes(), 0);
  // The sides show white only between the stripes; the rows between are black inside.
  EXPECT_EQ(screen.pixel(5, 141), kWhite);
  EXPECT_EQ(screen.pixel(45, 189), kWhite);
  EXPECT_EQ(screen.pixel(5, 140), kCyan);
  EXPECT_EQ(screen.pixel(25, 141), kBlack);
  const auto tones = toneFrequencies();
  ASSERT_EQ(tones.size(), 26U);
  EXPECT_DOUBLE_EQ(tones.front(), pc::Speaker::speakerFrequency(50));
  EXPECT_DOUBLE_EQ(tones.back(), pc::Speaker::speakerFrequency(200));

  PlayFixture silent;
  refillPower(silent.game);
  EXPECT_TRUE(silent.pc.speaker.timeline().empty());
}

// Standing drains 8 a frame, walking 16 (also against the edge); one stripe turns magenta per
// 200 POWER, and the life is lost when POWER falls below -200.
TEST_F(PowerTest, DrainTurnsStripesAndCostsALifeBelowMinus200) {
  struct Case {
    int walking;
    int frames;
    int power;
    int stripes;
    int outcome;
  };
  const Case cases[] = {
      {0, 25, 4800, 0, 0}, {0, 26, 4792, 1, 0},   {0, 650, -200, 25, 0}, {0, 651, -208, 26, 1},
      {1, 13, 4792, 1, 0}, {1, 325, -200, 25, 0}, {1, 326, -216, 26, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "walking " << c.walking << " frames " << c.frames);
    s.outcome = Outcome::Playing;
    s.lives = 2;
    s.heroX = 150;
    s.heroY = 184;
    refillPower(game);
    s.walkingRight = c.walking;
    for (int frame = 0; frame < c.frames; ++frame) drainPower(game);
    EXPECT_EQ(s.power, c.power);
    EXPECT_EQ(magentaStripes(), c.stripes);
    EXPECT_EQ(static_cast<int>(s.outcome), c.outcome);
  }
}

}  // namespace
}  // namespace vexar
