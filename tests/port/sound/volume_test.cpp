// The volume curve: even steps in decibels from full volume down, silence at 0.

#include "port/sound/volume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexar::port {
namespace {

TEST(Volume, EachSettingIsItsGainInDecibels) {
  struct Case {
    int volume;
    double gain_dB;
  };
  const Case cases[] = {{100, 0.0},  {90, -4.0},  {75, -10.0}, {50, -20.0},
                        {25, -30.0}, {10, -36.0}, {1, -39.6}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(volumeGain_dB(c.volume), c.gain_dB) << c.volume;
    EXPECT_NEAR(20.0 * std::log10(volumeGain(c.volume)), c.gain_dB, 1e-9) << c.volume;
  }
}

TEST(Volume, FullIsExactlyOneAndNoneIsExactlySilence) {
  EXPECT_EQ(volumeGain(100), 1.0);  // full volume leaves the wave to the bit
  EXPECT_EQ(volumeGain(0), 0.0);
  EXPECT_EQ(volumeGain_dB(0), -INFINITY);
  // Out of range is the nearest end.
  EXPECT_EQ(volumeGain(150), 1.0);
  EXPECT_EQ(volumeGain(-5), 0.0);
}

TEST(Volume, EveryStepIsTheSameRatio) {
  // What makes the steps sound even: each one is 0.4 dB, at the top as at the bottom.
  for (int volume = 1; volume < 100; ++volume) {
    EXPECT_NEAR(20.0 * std::log10(volumeGain(volume + 1) / volumeGain(volume)), kVolumeStep_dB,
                1e-9)
        << volume;
  }
}

}  // namespace
}  // namespace vexar::port
