// The curtain wipes: which pixels they clear, which they leave, and the curtain pass by pass.
#include "game/pc/wipes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/pc/clock.h"
#include "game/pc/screen.h"
#include "tests/kit/pictures.h"

namespace vexar::pc {
namespace {

struct WipeCase {
  const char* name;
  std::function<void(Screen&)> wipe;
  bool clearsStatusColumn;
};

const std::vector<WipeCase>& wipeCases() {
  static const std::vector<WipeCase> cases = {{"wipeScreen", wipeScreen, true},
                                              {"wipePlayArea", wipePlayArea, false}};
  return cases;
}

bool inPlayArea(int x) { return x >= 67; }
bool inStatusColumn(int x) { return x <= 59; }

TEST(Wipes, ClearOnlyTheirAreasAndLeaveNoMagenta) {
  for (const WipeCase& c : wipeCases()) {
    SCOPED_TRACE(c.name);
    testing::OpenScreen pc;
    testing::fillWithPattern(pc.screen);
    const Screen::Pixels before = pc.screen.pixels();
    c.wipe(pc.screen);
    for (int y = 0; y < Screen::kHeight; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) {
        const bool wiped =
            y >= 43 && (inPlayArea(x) || (c.clearsStatusColumn && inStatusColumn(x)));
        const int expected = wiped ? int{kBlack} : before[static_cast<std::size_t>(y * 320 + x)];
        ASSERT_EQ(pc.screen.pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

// Watches the screen at every checkpoint; the first operation of each pass shows the screen as
// the pass before left it.
class CurtainWatcher : public ClockListener {
 public:
  explicit CurtainWatcher(const Screen& screen) : screen_(screen) {}
  void onCheckpoint() override { frames.push_back(screen_.pixels()); }
  std::vector<Screen::Pixels> frames;

 private:
  const Screen& screen_;
};

TEST(Wipes, MagentaCurtainSweepsDownThreeRowsAPass) {
  for (const WipeCase& c : wipeCases()) {
    SCOPED_TRACE(c.name);
    testing::OpenScreen pc;
    testing::fillWithPattern(pc.screen);
    const Screen::Pixels before = pc.screen.pixels();
    CurtainWatcher watcher(pc.screen);
    pc.clock.setListener(&watcher);
    c.wipe(pc.screen);
    pc.clock.setListener(nullptr);
    watcher.frames.push_back(pc.screen.pixels());

    // Three black lines and a magenta one a pass (twice that with the status column), for
    // y = 46 .. 199; the last pass (y 202) draws only its black lines.
    const int linesPerPass = c.clearsStatusColumn ? 8 : 4;
    const int blackLinesLastPass = c.clearsStatusColumn ? 6 : 3;
    ASSERT_EQ(static_cast<int>(watcher.frames.size()), 52 * linesPerPass + blackLinesLastPass + 1);

    for (int pass = 0; pass < 52; ++pass) {
      const int curtainY = 46 + 3 * pass;
      const Screen::Pixels& frame =
          watcher.frames[static_cast<std::size_t>((pass + 1) * linesPerPass)];
      for (int y = 43; y < Screen::kHeight; ++y) {
        for (int x = 0; x < Screen::kWidth; ++x) {
          const bool wiped = inPlayArea(x) || (c.clearsStatusColumn && inStatusColumn(x));
          const std::size_t at = static_cast<std::size_t>(y * 320 + x);
          const int expected = !wiped          ? before[at]
                               : y < curtainY  ? int{kBlack}
                               : y == curtainY ? int{kMagenta}
                                               : before[at];
          ASSERT_EQ(frame[at], expected) << "after pass " << pass << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vexar::pc
