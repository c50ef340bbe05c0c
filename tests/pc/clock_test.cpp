// The clock and its waits, the keyboard's type-ahead buffer, and the random source.

#include "game/pc/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/pc/keyboard.h"
#include "game/pc/platform_error.h"
#include "game/pc/random.h"

namespace vexar::pc {
namespace {

// One tick of the PC's system timer, 65536 / 1193182 s, in nanoseconds (unrounded).
constexpr double kTick_ns = 65536.0 / 1193182.0 * 1e9;

// Remembers the game time of every checkpoint.
struct RecordingListener : ClockListener {
  // The clock is kept by reference and must outlive the listener. The tests declare the listener
  // after the clock, so it dies first, and they detach it with setListener(nullptr) before that.
  explicit RecordingListener(const Clock& watched) : clock(watched) {}
  void onCheckpoint() override { times_ns.push_back(clock.now_ns()); }
  const Clock& clock;
  std::vector<int64_t> times_ns;
};

// --- Ticks and waits ---

TEST(ClockTicks, TickBoundariesAreExactOverHours) {
  // A tick begins at the first nanosecond whose tick count is it, even ten hours in.
  const int64_t ticks[] = {1, 2, 18, 19, 1000, 655'360, 18 * 3600 * 10};
  // 655'360 ticks of about 54.925 ms are almost exactly ten hours, long enough for a rounding
  // error in each tick to add up to a wrong boundary.
  for (const int64_t tick : ticks) {
    const int64_t start_ns = Clock::tickStart_ns(tick);
    EXPECT_EQ(Clock::tickAt(start_ns), tick);
    // Together with the line above this pins the boundary to one nanosecond: tick 1 begins at
    // 54'925'401.15 ns unrounded, so 54'925'402 is in tick 1 and 54'925'401 is still in tick 0.
    EXPECT_EQ(Clock::tickAt(start_ns - 1), tick - 1);
    EXPECT_NEAR(static_cast<double>(start_ns), static_cast<double>(tick) * kTick_ns, 1.0);
  }
  // Tick 0 is checked apart from the loop, which would ask for the tick at -1 ns.
  EXPECT_EQ(Clock::tickAt(0), 0);
}

TEST(ClockWait, WaitsWholeTicksEachEndingAtATickBoundary) {
  struct Case {
    double seconds;
    int64_t from_ns;  // where the wait begins
    int64_t ticks;    // ticks it counts
  };
  // About 24.9 ms of tick 5 are left here, so a one-tick wait from this point ends at the start of
  // tick 6, well before a full tick has passed.
  const int64_t midTick_ns = Clock::tickStart_ns(5) + 30'000'000;  // 30 ms into tick 5
  const Case cases[] = {
      {0.01, 0, 0},           // less than half a tick waits nothing (the POWER meter's pause)
      {0.01, midTick_ns, 0},  // ... wherever in a tick it starts
      {0.0, 0, 0},            // nothing
      {0.05, 0, 1},           // one tick
      {0.05, midTick_ns, 1},  // ... which ends at the next boundary: a short first tick
      {0.0275, 0, 1},         // just over half a tick rounds up
      {0.027, 0, 0},          // just under rounds down
      {1.0, 0, 18},           // 18.2 ticks a second
      {1.0, midTick_ns, 18},  //
      {3.0, 0, 55},           // 54.6 rounds up
  };
  // Seconds become ticks by rounding to the nearest: 0.0275 s is 0.5007 ticks and counts as 1,
  // 0.027 s is 0.4916 and counts as 0.
  for (const Case& c : cases) {
    Clock clock;
    clock.spend(c.from_ns);
    clock.waitSeconds(c.seconds);
    // A wait of zero ticks leaves the clock where it was, even in mid-tick; it does not move on to
    // the next boundary.
    EXPECT_EQ(clock.now_ns(),
              c.ticks == 0 ? c.from_ns : Clock::tickStart_ns(Clock::tickAt(c.from_ns) + c.ticks))
        << c.seconds << " s from " << c.from_ns << " ns";
  }
}

TEST(ClockWait, AOneTickWaitInMidTickIsShort) {
  Clock clock;
  clock.spend(Clock::tickStart_ns(3) + 40'000'000);
  const int64_t before_ns = clock.now_ns();
  clock.waitSeconds(0.05);
  // Some 14.9 ms of tick 3 remain, and the limit of about 15.9 ms leaves 1 ms to spare.
  EXPECT_LT(clock.now_ns() - before_ns, static_cast<int64_t>(kTick_ns - 39e6));
  EXPECT_EQ(clock.now_ns(), Clock::tickStart_ns(4));
}

TEST(ClockWait, BadSecondsArePlatformErrors) {
  // NaN needs its own case because each ordered comparison with it is false, so a plain test for
  // less than zero would let it through.
  const double cases[] = {-0.001, -1.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
  for (const double seconds : cases) {
    Clock clock;
    try {
      clock.waitSeconds(seconds);
      ADD_FAILURE() << seconds << " was accepted";
    } catch (const PlatformError& error) {
      // rfind with position 0 can match only at the start, so the message has to begin with the
      // name of the call.
      EXPECT_EQ(std::string(error.what()).rfind("waitSeconds(", 0), 0u) << error.what();
    }
    // The refusal comes before any time is spent.
    EXPECT_EQ(clock.now_ns(), 0);
  }
}

TEST(ClockWait, WaitsStepThroughCheckpointsAtMostOneMillisecondApart) {
  Clock clock;
  RecordingListener listener(clock);
  clock.setListener(&listener);
  // The checkpoints fall at 0, 1, ... 25 ms, which makes 26. The last slice is only 0.5 ms long,
  // and reaching the end adds no checkpoint.
  clock.waitUntil(25'500'000);
  EXPECT_EQ(clock.now_ns(), 25'500'000);
  ASSERT_EQ(listener.times_ns.size(), 26u);
  EXPECT_EQ(listener.times_ns.front(), 0);
  for (std::size_t i = 1; i < listener.times_ns.size(); ++i) {
    EXPECT_LE(listener.times_ns[i] - listener.times_ns[i - 1], Clock::kWaitSlice_ns);
  }
  listener.times_ns.clear();
  clock.waitUntil(1'000);  // the past: nothing happens
  EXPECT_TRUE(listener.times_ns.empty());
  EXPECT_EQ(clock.now_ns(), 25'500'000);
  clock.setListener(nullptr);
}

TEST(ClockWait, AListenerCanStopAWaitMidway) {
  struct Stopper : ClockListener {
    explicit Stopper(const Clock& watched) : clock(watched) {}
    void onCheckpoint() override {
      // The exception passes out through waitSeconds to the test; this is how a listener ends a
      // wait that is under way.
      if (clock.now_ns() >= 10'000'000) throw RunStopped{StopReason::CheckFailed};
    }
    const Clock& clock;
  };
  Clock clock;
  Stopper stopper(clock);
  clock.setListener(&stopper);
  try {
    clock.waitSeconds(2.0);
    FAIL() << "the wait ran to its end";
  } catch (const RunStopped& stopped) {
    EXPECT_EQ(stopped.reason, StopReason::CheckFailed);
  }
  // The checkpoint comes before its slice is spent, so the clock stands at exactly 10 ms, with
  // nothing of the next slice added.
  EXPECT_EQ(clock.now_ns(), 10'000'000);
  clock.setListener(nullptr);
}

TEST(ClockCosts, IdleLoopsAndLoopLogicSpendTheirCosts) {
  // Both costs are set here so that the sums below are exact whatever the default table holds:
  // 1000 x 700 ns, then 30 ns more.
  CostTable costs;
  costs.idleIteration_ns = 700;
  costs.loopLogic_ns = 30;
  Clock clock(costs);
  RecordingListener listener(clock);
  clock.setListener(&listener);
  clock.idle(1000);
  EXPECT_EQ(clock.now_ns(), 700'000);
  // Zero iterations cost no time but still make a checkpoint, hence the 700'000 that appears twice
  // in the list below.
  clock.idle(0);
  clock.chargeLoopLogic();
  EXPECT_EQ(clock.now_ns(), 700'030);
  // Each is one operation with its checkpoint before it takes effect.
  EXPECT_EQ(listener.times_ns, (std::vector<int64_t>{0, 700'000, 700'000}));
  EXPECT_THROW(clock.idle(-1), PlatformError);
  clock.setListener(nullptr);
}

// --- Keyboard ---

TEST(Keyboard, ReadKeyReturnsNothingOneCharacterOrCodeZeroAndScanCode) {
  Clock clock;
  Keyboard keyboard(clock);
  EXPECT_EQ(keyboard.readKey(), "");
  EXPECT_EQ(clock.now_ns(), clock.costs().keyPoll_ns) << "a poll costs its time and no more";

  struct Case {
    PcKey key;
    std::string read;
  };
  // The two-byte codes are built with an explicit length, since a plain literal would end at its
  // leading zero byte.
  const Case cases[] = {
      {keys::kEnter, std::string(1, '\x0d')},
      {keys::kEscape, std::string(1, '\x1b')},
      {"p", "p"},
      {"P", "P"},
      {keys::kCursorUp, std::string("\0\x48", 2)},    // scan code 72
      {keys::kCursorDown, std::string("\0\x50", 2)},  // scan code 80
  };
  // All six keys are pressed before the first is read, so the loop below also checks that they
  // come out in the order they went in.
  for (const Case& c : cases) ASSERT_TRUE(keyboard.press(c.key));
  for (const Case& c : cases) {
    const std::string read = keyboard.readKey();
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(read.size(), c.read.size());
  }
  EXPECT_EQ(keyboard.readKey(), "");
}

TEST(Keyboard, TypeAheadHoldsFifteenKeysAndDropsTheSixteenth) {
  Clock clock;
  Keyboard keyboard(clock);
  const std::string typed = "abcdefghijklmnopq";
  std::string kept;
  for (const char c : typed) {
    // Of the 17 letters typed, a to o are kept; press() returns false for p and q, and they are
    // lost.
    if (keyboard.press(*PcKey::typing(c))) kept += c;
  }
  EXPECT_EQ(kept, typed.substr(0, 15));
  EXPECT_EQ(keyboard.waiting(), 15u);
  EXPECT_EQ(keyboard.readKey(), "a");
  EXPECT_TRUE(keyboard.press("z")) << "reading one key makes room for one more";
  EXPECT_FALSE(keyboard.press("y"));
  std::string read;
  // An empty string means that the buffer is empty and ends the loop. Fourteen of the first
  // letters are left, then z.
  for (std::string key = keyboard.readKey(); !key.empty(); key = keyboard.readKey()) read += key;
  EXPECT_EQ(read, "bcdefghijklmnoz");
}

TEST(Keyboard, NoKeyTypesAMalformedText) {
  // A lone zero byte lacks its scan code, and "H\0" has the two bytes of cursor up in the wrong
  // order.
  const std::string cases[] = {"", std::string(1, '\0'), "ab", std::string("H\0", 2), "abc"};
  for (const std::string& text : cases) {
    EXPECT_EQ(PcKey::fromText(text), std::nullopt) << text.size() << " bytes";
    EXPECT_THROW(PcKey::of(text), PlatformError) << text.size() << " bytes";
  }
  EXPECT_EQ(PcKey::fromText(std::string("\0H", 2)), keys::kCursorUp);
  EXPECT_EQ(PcKey::fromText("p"), PcKey{"p"});
}

// --- Random ---

TEST(RandomSource, FractionsAreInZeroToOneAndSpreadEvenly) {
  Clock clock;
  Random random(clock);
  constexpr int kDraws = 100'000;
  std::array<int, 10> tenths{};
  double sum = 0.0;
  for (int i = 0; i < kDraws; ++i) {
    const double r = random.randomFraction();
    // This must stop the test, not just note a failure: a fraction of 1.0 would index tenths[10],
    // past the end of the array.
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++tenths[static_cast<std::size_t>(r * 10)];
    sum += r;
  }
  // The mean of this many even draws strays by about 0.0009, and a tenth's count by about 95, so
  // both margins are wide.
  EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
  for (const int count : tenths) EXPECT_NEAR(count, kDraws / 10, kDraws / 100);
}

TEST(RandomSource, EveryRunDrawsTheSameNumbers) {
  Clock clock;
  Random first(clock);
  Random second(clock);
  std::vector<double> a;
  std::vector<double> b;
  for (int i = 0; i < 100; ++i) a.push_back(first.randomFraction());
  // The second source starts after the first has drawn 100 numbers, so equal lists show that the
  // two share no position in the sequence.
  for (int i = 0; i < 100; ++i) b.push_back(second.randomFraction());
  EXPECT_EQ(a, b);
  // A source stuck on one number would pass the comparison above.
  EXPECT_NE(a[0], a[1]);
}

}  // namespace
}  // namespace vexar::pc
