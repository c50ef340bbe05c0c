#include "port/realtime/pacing_policy.h"

#include <gtest/gtest.h>

namespace vexar::platform {
namespace {

constexpr int64_t kMs = 1'000'000;

TEST(DecidePacing, SleepsWhenAheadAndRebasesOnlyAfterAStall) {
  const PacingLimits limits;  // 2 ms slack, 100 ms stall
  struct Case {
    int64_t game_ns;
    int64_t wall_ns;
    PacingAction action;
  };
  const Case cases[] = {
      {1000 * kMs, 1000 * kMs, PacingAction::Run},
      {1002 * kMs, 1000 * kMs, PacingAction::Run},  // within the slack
      {1002 * kMs + 1, 1000 * kMs, PacingAction::Sleep},
      {1640 * kMs, 1000 * kMs, PacingAction::Sleep},  // one costly operation: wait it out
      {1000 * kMs, 1100 * kMs, PacingAction::Run},    // behind: catch up by running
      {1000 * kMs, 1100 * kMs + 1, PacingAction::Rebase},
      {0, 3600'000 * kMs, PacingAction::Rebase},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decidePacing(c.game_ns, c.wall_ns, limits), c.action)
        << "game " << c.game_ns << " wall " << c.wall_ns;
  }
}

TEST(SleepMilliseconds, WaitsForTheGameOrTheNextPresentButNeverSpins) {
  const PacingLimits limits;  // at most 10 ms at a time
  struct Case {
    int64_t lead_ns;
    bool presentWaiting;
    int64_t untilPresent_ns;
    int milliseconds;
  };
  const Case cases[] = {
      {3 * kMs, false, 0, 3},
      {2 * kMs + 500'000, false, 0, 3},  // rounded up: the event wait counts whole ms
      {640 * kMs, false, 0, 10},         // events are pumped at least every 10 ms
      {20 * kMs, true, 4 * kMs + 1, 5},  // a changed screen waits for the next refresh
      {20 * kMs, false, 4 * kMs, 10},    // nothing to present: the refresh does not matter
      {20 * kMs, true, 0, 1},            // never a zero wait
      {3 * kMs, true, 16 * kMs, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sleepMilliseconds(c.lead_ns, c.presentWaiting, c.untilPresent_ns, limits),
              c.milliseconds)
        << "lead " << c.lead_ns << " until present " << c.untilPresent_ns;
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
}

}  // namespace
}  // namespace vexar::platform
