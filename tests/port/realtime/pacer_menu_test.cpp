// The pacer on the game's own options menu: its hero and bug walk 2 pixels on every pass (41 ms
// of game time), erased and put back over 15 ms, and its chevron redraws itself in the same
// colours. The menu is the screen a player leaves the game on longest, so what it costs the host
// matters most here.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/frontend/frontend.h"
#include "game/pc/platform_error.h"
#include "port/realtime/pacer.h"
#include "tests/kit/watched_game.h"
#include "tests/port/realtime/fake_host.h"

namespace vexar::port::testing {
namespace {

constexpr int kWalkerTop = 184;  // the walkers' band: rows 184-192, above the magenta lines
constexpr int kWalkerBottom = 192;

int litInWalkerBand(const pc::Screen::Pixels& pixels) {
  int lit = 0;
  for (int y = kWalkerTop; y <= kWalkerBottom; ++y) {
    for (int x = 0; x < pc::Screen::kWidth; ++x) {
      lit += pixels[static_cast<std::size_t>(y * pc::Screen::kWidth + x)] != 0;
    }
  }
  return lit;
}

struct PacedMenu : vexar::testing::WatchedGame {};

TEST_F(PacedMenu, PresentsEachPassWholeOnceAndWaitsOnceAPass) {
  startGame();
  FakeHost host(pc);
  Pacer pacer(pc, host, host);
  int mostLit = 0;
  watch = [&] {
    pacer.checkpoint();
    // The walkers are whole at the end of a pass: the most the band ever holds.
    mostLit = std::max(mostLit, litInWalkerBand(pc.screen.pixels()));
    if (host.now_ns() - kHostStart_ns >= 10 * kSecond_ns) throw pc::RunStopped{};
  };
  run(runOptionsMenu);

  // The menu is drawn first (a few presents while its text goes up); from the first pass on,
  // one present a pass, each with both walkers whole.
  std::size_t firstPass = 0;
  while (firstPass < host.presents.size() &&
         litInWalkerBand(host.presents[firstPass].pixels) != mostLit) {
    ++firstPass;
  }
  int halfDrawn = 0;
  for (std::size_t i = firstPass; i < host.presents.size(); ++i) {
    halfDrawn += litInWalkerBand(host.presents[i].pixels) != mostLit;
  }
  EXPECT_EQ(halfDrawn, 0);
  const auto passes = static_cast<int64_t>(host.presents.size() - firstPass);
  const int64_t drawing_ns = host.presents[firstPass].host_ns - kHostStart_ns;
  EXPECT_LT(drawing_ns, 400 * kMs);
  const int64_t expected = (10 * kSecond_ns - drawing_ns) / (41 * kMs);
  EXPECT_GE(passes, expected - 2);
  EXPECT_LE(passes, expected + 2);
  const auto presents = static_cast<int64_t>(host.presents.size());
  // The host's cost: one wait a pass, where the menu reads the keyboard (its present comes
  // after it, when its picture has stood still), where a wait at every operation would be some
  // fifteen.
  EXPECT_LE(host.waits, presents + 10);
}

}  // namespace
}  // namespace vexar::port::testing
