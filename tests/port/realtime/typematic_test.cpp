#include "port/realtime/typematic.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexar::port {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr PhysicalKey kKeyP{19};  // scan codes, as SDL numbers them
constexpr PhysicalKey kKeyO{18};

// Polls every millisecond of game time from `from_ns` to `to_ns` and gives the times at which
// repeats came out.
std::vector<int64_t> repeatsBetween(Typematic& typematic, int64_t from_ns, int64_t to_ns) {
  std::vector<int64_t> times;
  for (int64_t t = from_ns; t <= to_ns; t += kMs) {
    while (typematic.nextRepeat(t)) times.push_back(t);
  }
  return times;
}

TEST(Typematic, RepeatsAfterHalfASecondAtAboutElevenKeysASecond) {
  Typematic typematic;
  typematic.keyDown(kKeyP, "p", 0);
  EXPECT_FALSE(typematic.nextRepeat(500 * kMs - 1));
  // Held for 1.5 s: repeats at 500 ms and then every 91.7 ms, eleven in all.
  const auto times = repeatsBetween(typematic, 500 * kMs, 1500 * kMs);
  ASSERT_EQ(times.size(), 11u);
  EXPECT_EQ(times.front(), 500 * kMs);
  EXPECT_EQ(times[1], 592 * kMs);  // the first poll at or after 591.74 ms
  EXPECT_EQ(times.back(), 1418 * kMs);
}

TEST(Typematic, KeyUpEndsTheRepeat) {
  Typematic typematic;
  typematic.keyDown(kKeyP, "p", 0);
  typematic.keyUp(kKeyP);
  EXPECT_TRUE(repeatsBetween(typematic, 0, 2000 * kMs).empty());

  typematic.keyDown(kKeyP, "p", 0);
  EXPECT_EQ(repeatsBetween(typematic, 0, 600 * kMs).size(), 2u);
  typematic.keyUp(kKeyP);
  EXPECT_TRUE(repeatsBetween(typematic, 600 * kMs, 2000 * kMs).empty());
}

TEST(Typematic, ALatePollCatchesUpWithoutLosingOrMovingRepeats) {
  Typematic typematic;
  typematic.keyDown(kKeyP, "P", 1000 * kMs);
  // The game was busy for two seconds: every repeat due is there, in order.
  int count = 0;
  while (auto key = typematic.nextRepeat(3000 * kMs)) {
    EXPECT_EQ(*key, "P");
    ++count;
  }
  EXPECT_EQ(count, 17);  // at 1.5 s and 16 periods of 91.74 ms after it
  // The next one falls where it would have without the delay.
  EXPECT_FALSE(typematic.nextRepeat(Typematic::repeatTime_ns(1000 * kMs, 17) - 1));
  EXPECT_TRUE(typematic.nextRepeat(Typematic::repeatTime_ns(1000 * kMs, 17)));
}

TEST(Typematic, TheLastKeyPressedTakesTheRepeatOver) {
  Typematic typematic;
  typematic.keyDown(kKeyO, "o", 0);
  typematic.keyDown(kKeyP, "p", 300 * kMs);
  // O would repeat at 500 ms; P holds the repeat now, from its own key-down.
  EXPECT_FALSE(typematic.nextRepeat(799 * kMs));
  // Releasing the key that no longer repeats changes nothing.
  typematic.keyUp(kKeyO);
  EXPECT_EQ(typematic.nextRepeat(800 * kMs), "p");
  // Releasing the repeating key ends it, though no other key repeats instead.
  typematic.keyDown(kKeyO, "o", 900 * kMs);
  typematic.keyDown(kKeyP, "p", 950 * kMs);
  typematic.keyUp(kKeyP);
  EXPECT_TRUE(repeatsBetween(typematic, 950 * kMs, 3000 * kMs).empty());
}

TEST(Typematic, ReleaseAllStopsEverything) {
  Typematic typematic;
  typematic.keyDown(kKeyP, "p", 0);
  typematic.releaseAll();
  EXPECT_FALSE(typematic.nextRepeat(5000 * kMs));
}

TEST(Typematic, ALongHoldDoesNotDrift) {
  // 10900 repeats at 10.9 a second take exactly 1000 s after the first.
  EXPECT_EQ(Typematic::repeatTime_ns(0, 10'900), 500 * kMs + 1'000'000 * kMs);
}

}  // namespace
}  // namespace vexar::port
