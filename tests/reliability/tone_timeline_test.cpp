// Hours of play cost no memory: a speaker whose sound is rendered as it goes lets the settled
// segments of its timeline go, and a save state taken before that still restores exactly what
// the whole timeline would have given.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "game/pc/clock.h"
#include "game/pc/speaker.h"

namespace vexar::pc {
namespace {

// Plays `count` short tones of rising pitches, each a tick long, the clock running with them.
void playTones(Speaker& speaker, Clock& clock, int count, double first_hz) {
  for (int i = 0; i < count; ++i) {
    speaker.playTone(first_hz + i % 1000, 1.0);
    clock.spend(Speaker::toneDuration_ns(1.0) / 2);
  }
}

// The whole run's timeline as a speaker that forgets would have it, from `whole`.
std::vector<ToneSegment> recentPart(const std::vector<ToneSegment>& whole, std::size_t start) {
  return {whole.begin() + static_cast<std::ptrdiff_t>(start), whole.end()};
}

bool same(const std::vector<ToneSegment>& a, const std::vector<ToneSegment>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].start_ns != b[i].start_ns || a[i].end_ns != b[i].end_ns ||
        a[i].frequency_hz != b[i].frequency_hz) {
      return false;
    }
  }
  return true;
}

TEST(ToneTimeline, ASpeakerThatForgetsHoldsAFewThousandSegmentsAndTheRecentOnesExactly) {
  Clock keptClock, forgetfulClock;
  Speaker kept(keptClock), forgetful(forgetfulClock);
  forgetful.forgetSettledTones(true);
  playTones(kept, keptClock, 50'000, 100.0);
  playTones(forgetful, forgetfulClock, 50'000, 100.0);

  EXPECT_EQ(kept.timeline().size(), 50'000u);
  EXPECT_LT(forgetful.timeline().size(), 4096u + 64u);
  EXPECT_EQ(forgetful.timelineStart() + forgetful.timeline().size(), kept.timeline().size());
  EXPECT_TRUE(same(forgetful.timeline(), recentPart(kept.timeline(), forgetful.timelineStart())));
}

TEST(ToneTimeline, ASaveStateFromBeforeTheForgettingRestoresAsWithTheWholeTimeline) {
  Clock keptClock, forgetfulClock;
  Speaker kept(keptClock), forgetful(forgetfulClock);
  forgetful.forgetSettledTones(true);
  playTones(kept, keptClock, 1000, 200.0);
  playTones(forgetful, forgetfulClock, 1000, 200.0);
  const Speaker::State keptState = kept.state();
  const Speaker::State forgetfulState = forgetful.state();
  EXPECT_EQ(forgetfulState.timelineSize, keptState.timelineSize);

  // Far on, past several rounds of forgetting, then back to the save state.
  playTones(kept, keptClock, 20'000, 300.0);
  playTones(forgetful, forgetfulClock, 20'000, 300.0);
  ASSERT_GT(forgetful.timelineStart(), keptState.timelineSize);
  kept.restoreState(keptState);
  forgetful.restoreState(forgetfulState);
  EXPECT_EQ(forgetful.timelineStart() + forgetful.timeline().size(), kept.timeline().size());
  EXPECT_TRUE(same(forgetful.timeline(), recentPart(kept.timeline(), forgetful.timelineStart())));

  // And on again from there: the same tones, at the same places.
  playTones(kept, keptClock, 5000, 400.0);
  playTones(forgetful, forgetfulClock, 5000, 400.0);
  EXPECT_EQ(forgetful.timelineStart() + forgetful.timeline().size(), kept.timeline().size());
  EXPECT_TRUE(same(forgetful.timeline(), recentPart(kept.timeline(), forgetful.timelineStart())));

  // A timeline handed back from another branch keeps its place in the whole.
  const std::vector<ToneSegment> copy = forgetful.timeline();
  const std::size_t start = forgetful.timelineStart();
  playTones(forgetful, forgetfulClock, 10'000, 500.0);
  forgetful.restoreTimeline(copy, start);
  EXPECT_EQ(forgetful.timelineStart(), start);
  EXPECT_TRUE(same(forgetful.timeline(), copy));
}

}  // namespace
}  // namespace vexar::pc
