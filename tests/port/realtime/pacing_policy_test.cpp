#include "port/realtime/pacing_policy.h"

#include <gtest/gtest.h>

namespace vexar::port {
namespace {

constexpr int64_t kMs = 1'000'000;

TEST(DecidePacing, RunsAheadALittleThenSyncsAndRebasesOnlyAfterAStallOrALeap) {
  const PacingLimits limits;  // 60 ms run-ahead, 100 ms stall, 1 s leap
  struct Case {
    int64_t lead_ns;
    PacingAction action;
  };
  const Case cases[] = {
      {0, PacingAction::Run},
      {60 * kMs, PacingAction::Run},  // ahead, but within the run-ahead
      {60 * kMs + 1, PacingAction::Sync},
      {640 * kMs, PacingAction::Sync},  // one costly operation: wait it out
      {-100 * kMs, PacingAction::Run},  // behind: catch up by running
      {-100 * kMs - 1, PacingAction::Rebase},
      {-3600'000 * kMs, PacingAction::Rebase},
      {1000 * kMs, PacingAction::Sync},        // far more than any operation costs...
      {1000 * kMs + 1, PacingAction::Rebase},  // ...or game time was set: a save state
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decidePacing(c.lead_ns, limits), c.action) << "lead " << c.lead_ns;
  }
}

TEST(PresentTime, APictureIsShownAsItStoodOnceStillOrWhileItKeepsChangingEveryTwoRefreshes) {
  const PacingLimits limits;  // 7 ms quiet, 30 ms at most
  struct Case {
    const char* what;
    DrawnSince drawn;
    int64_t game_ns;
    int64_t refreshedAt_ns;
    std::optional<int64_t> at_ns;
    bool atKeyRead = false;
  };
  const Case cases[] = {
      {"drawn on 5 ms ago: maybe not done", {95 * kMs, 95 * kMs}, 100 * kMs, 0, std::nullopt},
      {"drawn on 5 ms ago, and the game reads the keyboard: done, as it is now",
       {95 * kMs, 95 * kMs},
       100 * kMs,
       0,
       100 * kMs,
       true},
      {"still for 7 ms at a read: shown as it stood then",
       {93 * kMs, 93 * kMs},
       110 * kMs,
       0,
       100 * kMs,
       true},
      {"a read under a refresh after the last present: not yet",
       {95 * kMs, 95 * kMs},
       100 * kMs,
       104 * kMs,
       std::nullopt,
       true},
      {"still for 7 ms: shown as it stood then", {93 * kMs, 93 * kMs}, 100 * kMs, 0, 100 * kMs},
      {"still since long ago", {10 * kMs, 50 * kMs}, 200 * kMs, 0, 57 * kMs},
      {"a frame drawn over 15 ms, done", {100 * kMs, 115 * kMs}, 130 * kMs, 0, 122 * kMs},
      {"still changing, but not 30 ms long", {100 * kMs, 125 * kMs}, 129 * kMs, 0, std::nullopt},
      {"still changing after 30 ms: as it is now", {100 * kMs, 125 * kMs}, 130 * kMs, 0, 130 * kMs},
      {"still, but the last present was under a refresh ago",
       {90 * kMs, 90 * kMs},
       110 * kMs,
       112 * kMs,
       std::nullopt},
      {"still, and a refresh has passed since",
       {90 * kMs, 90 * kMs},
       120 * kMs,
       112 * kMs,
       112 * kMs},
      {"changing, a refresh not yet passed",
       {100 * kMs, 128 * kMs},
       134 * kMs,
       140 * kMs,
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presentTime(c.drawn, c.game_ns, c.refreshedAt_ns, limits, c.atKeyRead), c.at_ns)
        << c.what;
  }
}

TEST(WaitMilliseconds, RoundsUpToWholeMillisecondsNeverZeroNeverPastTheLongestWait) {
  PacingLimits limits;
  limits.maxWait_ns = 16 * kMs;
  struct Case {
    int64_t wait_ns;
    int milliseconds;
  };
  const Case cases[] = {
      {3 * kMs, 3},    {2 * kMs + 1, 3},  // never early: the event wait counts whole ms
      {1, 1},          {0, 1},            // never a zero wait, which would spin
      {640 * kMs, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(waitMilliseconds(c.wait_ns, limits), c.milliseconds) << "wait " << c.wait_ns;
  }
}

TEST(CheckpointGate, ServicesAMillisecondOfGameTimeOrEverySixtyFourthCheckpoint) {
  CheckpointGate gate;
  EXPECT_TRUE(gate.due(0));  // the first checkpoint always
  EXPECT_FALSE(gate.due(999'999));
  EXPECT_TRUE(gate.due(1'000'000));
  // Operations that cost nothing still get a look now and then.
  int calls = 0;
  while (!gate.due(1'000'000)) ++calls;
  EXPECT_EQ(calls, CheckpointGate::kMaxSkipped - 1);
  gate.reset();
  EXPECT_TRUE(gate.due(1'000'000));
  EXPECT_TRUE(gate.due(500'000)) << "game time set back";
}

}  // namespace
}  // namespace vexar::port
