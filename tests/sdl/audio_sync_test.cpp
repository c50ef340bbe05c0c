#include "game/platform/sdl/audio_sync.h"

#include <gtest/gtest.h>

namespace vexar::platform::sdl {
namespace {

constexpr int64_t kMs = 1'000'000;

TEST(DecideAudioStep, JumpsUnheardInSilenceNudgesWhileSoundingAndJumpsOnlyFarOut) {
  struct Case {
    int64_t drift_ns;
    bool firstBlock;
    bool endedSilent;
    AudioStep step;
  };
  const Case cases[] = {
      {0, true, false, AudioStep::QuietJump},  // the first block finds its place
      {0, false, false, AudioStep::Continue},
      {1 * kMs, false, true, AudioStep::Continue},  // within the slack: no need to move
      {1 * kMs + 1, false, true, AudioStep::QuietJump},
      {-1 * kMs - 1, false, true, AudioStep::QuietJump},
      {1 * kMs, false, false, AudioStep::Continue},
      {1 * kMs + 1, false, false, AudioStep::Nudge},  // sounding: ease back...
      {9 * kMs, false, false, AudioStep::Nudge},
      {-7 * kMs, false, false, AudioStep::Nudge},
      {10 * kMs + 1, false, false, AudioStep::Jump},  // ...unless the window is left
      {-8 * kMs - 1, false, false, AudioStep::Jump},
      {-8 * kMs - 1, false, true, AudioStep::Jump},  // far out is an underrun even in silence
      {500 * kMs, false, true, AudioStep::Jump},     // after a stall
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decideAudioStep(c.drift_ns, c.firstBlock, c.endedSilent), c.step)
        << "drift " << c.drift_ns << " first " << c.firstBlock << " silent " << c.endedSilent;
  }
}

TEST(NudgeBy, MovesTowardsTheWantedPositionByATenthOfAMillisecondAtMost) {
  EXPECT_EQ(nudgeBy(5 * kMs), -100'000);  // ahead: back
  EXPECT_EQ(nudgeBy(-5 * kMs), 100'000);  // behind: on
  EXPECT_EQ(nudgeBy(40'000), -40'000);    // never past the wanted position
}

}  // namespace
}  // namespace vexar::platform::sdl
