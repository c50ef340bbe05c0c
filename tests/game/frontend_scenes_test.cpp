// The front end's animations and exits, watched at every platform call: the hopping heroes of
// the credits screen, the menu's walkers and chevron, the pace of both against the game's feel,
// and ESC leaving the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/pc/keyboard.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#include "tests/kit/watched_game.h"

namespace vexar {
namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;

// The front end's scenes on a started game, watched at every checkpoint.
struct FrontendScenes : testing::WatchedGame {
  double seconds() const { return pc.clock.now_s(); }

  // The first x from 67 on where `row` shows `colour`; -1 if none. The walkers' rows: 192 holds
  // only the hero's white feet, 186 the bug's magenta body (and the hero's cyan).
  int firstOnRow(int row, int colour) const {
    for (int x = 67; x < pc::Screen::kWidth; ++x) {
      if (pc.screen.pixel(x, row) == colour) return x;
    }
    return -1;
  }

  // The top row of the lit pixels in the 8-pixel column from `x`, rows 0-30 (above the
  // "Official" and "Beg Screen" captions); -1 if none.
  int topLitRow(int x) const {
    for (int y = 0; y <= 30; ++y) {
      for (int dx = 0; dx < 8; ++dx) {
        if (pc.screen.pixel(x + dx, y) != kBlack) return y;
      }
    }
    return -1;
  }
};

// The heroes hop by the jump table's first sixteen steps: up 11 pixels from y 20 and back,
// the right one level with the left one, again and again; a hop takes about 0.8 s.
TEST_F(FrontendScenes, CreditsHeroesHopByTheJumpTableInStep) {
  std::vector<int> tops;
  std::vector<double> hopStarts_s;
  watch = [&] {
    if (pc.screen.pixel(82, 187) != kMagenta) return;  // the prompt's triangle is not up yet
    const int left = topLitRow(10);
    const int right = topLitRow(300);
    if (left < 0 || right < 0) return;  // between the erase and the redraw
    if (left != right) throw std::runtime_error("the heroes hop out of step");
    if (tops.empty() || tops.back() != left) {
      if (left == 17 && !tops.empty() && tops.back() == 20) hopStarts_s.push_back(seconds());
      tops.push_back(left);
    }
    if (hopStarts_s.size() == 4) throw pc::RunStopped{};
  };
  ASSERT_FALSE(run(startUp).has_value()) << "no Enter, so the credits screen never ends";

  const std::vector<int> oneHop = {20, 17, 14, 12, 10, 9, 10, 12, 14, 17};
  ASSERT_GE(tops.size(), 3 * oneHop.size());
  for (std::size_t i = 0; i < 3 * oneHop.size(); ++i) {
    EXPECT_EQ(tops[i], oneHop[i % oneHop.size()]) << "position " << i;
  }
  for (std::size_t i = 1; i < hopStarts_s.size(); ++i) {
    EXPECT_NEAR(hopStarts_s[i] - hopStarts_s[i - 1], 0.8, 0.2) << "hop " << i;
  }
}

// The walkers step 2 pixels a pass to x 310 and start again at x 70, never drawing past column
// 318; a pass takes about 40 ms. The chevron keeps each colouring for nine passes.
TEST_F(FrontendScenes, MenuWalkersAndChevron) {
  startGame();
  std::vector<int> heroXs;
  std::vector<int> bugXs;
  std::vector<double> heroTimes_s;
  int rightmost = 0;
  std::vector<int> chevronFlipHeroXs;
  std::vector<int> outerColours;
  watch = [&] {
    const int hero = firstOnRow(192, kWhite);
    const int bug = firstOnRow(186, kMagenta) - 1;  // the body starts in the bug's column 1
    if (hero >= 0 && (heroXs.empty() || heroXs.back() != hero)) {
      heroXs.push_back(hero);
      heroTimes_s.push_back(seconds());
    }
    if (bug >= 0 && (bugXs.empty() || bugXs.back() != bug)) bugXs.push_back(bug);
    for (int y = 184; y <= 192; ++y) {
      for (int x = 300; x < pc::Screen::kWidth; ++x) {
        if (pc.screen.pixel(x, y) != kBlack) rightmost = std::max(rightmost, x);
      }
    }
    const int outer = pc.screen.pixel(0, 50);
    if (outer != kBlack && (outerColours.empty() || outerColours.back() != outer)) {
      outerColours.push_back(outer);
      if (!heroXs.empty()) chevronFlipHeroXs.push_back(heroXs.back());
    }
    if (heroXs.size() > 121) throw pc::RunStopped{};
  };
  ASSERT_FALSE(run(runOptionsMenu).has_value());

  std::vector<int> wantedHero;
  for (int x = 102; x <= 310; x += 2) wantedHero.push_back(x);
  for (int x = 70; x <= 100; x += 2) wantedHero.push_back(x);
  heroXs.resize(wantedHero.size());
  EXPECT_EQ(heroXs, wantedHero);
  ASSERT_GE(bugXs.size(), 116u);
  EXPECT_EQ(bugXs[0], 82);
  EXPECT_EQ(bugXs[114], 310);
  EXPECT_EQ(bugXs[115], 70);
  EXPECT_LE(rightmost, 318);
  EXPECT_GE(rightmost, 316);

  const double pass_s = (heroTimes_s[104] - heroTimes_s[0]) / 104;
  EXPECT_NEAR(pass_s, 0.040, 0.010);

  // Cyan, then magenta and cyan again, each for nine passes (18 pixels of the walk).
  ASSERT_GE(outerColours.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(outerColours[i], i % 2 == 0 ? kCyan : kMagenta);
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(chevronFlipHeroXs[i] - chevronFlipHeroXs[i - 1], 18) << "flip " << i;
  }
  // The other pairs: the inner one with the outer, the middle one the other colour.
  EXPECT_EQ(pc.screen.pixel(0, 100), pc.screen.pixel(0, 50));
  EXPECT_EQ(pc.screen.pixel(0, 75), 3 - pc.screen.pixel(0, 50));
}

// A pass that toggles a setting neither walks nor steps the chevron.
TEST_F(FrontendScenes, MenuTogglePassesDoNotWalk) {
  startGame();
  for (int i = 0; i < 10; ++i) pc.keyboard.press("e");
  std::optional<int> firstHeroX;
  std::size_t keysLeft = 0;
  watch = [&] {
    const int hero = firstOnRow(192, kWhite);
    if (hero < 0) return;
    firstHeroX = hero;
    keysLeft = pc.keyboard.waiting();
    throw pc::RunStopped{};
  };
  run(runOptionsMenu);
  ASSERT_TRUE(firstHeroX.has_value());
  EXPECT_EQ(*firstHeroX, 102);
  EXPECT_EQ(keysLeft, 0u);
  EXPECT_EQ(game.state.soundEffectsOn, 1);
}

// Where the menu's keys lead, with the text colour each next screen is entered with.
TEST_F(FrontendScenes, MenuLeavesForTheInformationPagesAndForPlay) {
  struct Case {
    std::vector<pc::PcKey> keys;
    Scene next;
    int menuCursorRow;
  };
  const Case cases[] = {
      {{"i"}, Scene::GameInfo, 14},
      {{"I"}, Scene::GameInfo, 14},
      {{pc::keys::kCursorDown, "2", pc::keys::kEnter}, Scene::GameInfo, 14},
      {{"p"}, Scene::NewGame, 15},
      {{"x", "P"}, Scene::NewGame, 15},
      {{pc::keys::kCursorUp, pc::keys::kEnter}, Scene::NewGame, 15},
  };
  startGame();
  for (const Case& c : cases) {
    game.state.menuCursorRow = 12;
    for (const pc::PcKey& key : c.keys) pc.keyboard.press(key);
    EXPECT_EQ(runOptionsMenu(game), c.next) << c.keys.back().text();
    EXPECT_EQ(game.state.menuCursorRow, c.menuCursorRow) << c.keys.back().text();
    if (c.next == Scene::NewGame) {
      EXPECT_EQ(pc.screen.textColour(), kWhite) << c.keys.back().text();
    }
  }
  EXPECT_EQ(game.state.soundEffectsOn, 1);
  EXPECT_EQ(game.state.gameSpeed, 1);
  EXPECT_FALSE(pc.ended());
}

TEST_F(FrontendScenes, EscapeInTheMenuClearsTheScreenAndEndsTheProgram) {
  startGame();
  pc.keyboard.press(pc::keys::kCursorDown);
  pc.keyboard.press(pc::keys::kEscape);
  EXPECT_EQ(runOptionsMenu(game), Scene::Exit);
  EXPECT_EQ(game.state.menuCursorRow, 13);
  EXPECT_TRUE(pc.ended());
  EXPECT_FALSE(pc.screen.isOpen());
  const auto& pixels = pc.screen.pixels();
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t c) { return c == kBlack; }));
}

// The information pages draw and wipe only the play area: the status column with the menu's
// chevron and letters, the separators and the banner stay as the menu left them, and the play
// area is black when the menu takes over again.
TEST_F(FrontendScenes, GameInfoTouchesOnlyThePlayArea) {
  startGame();
  pc.keyboard.press("i");
  ASSERT_EQ(runOptionsMenu(game), Scene::GameInfo);
  const pc::Screen::Pixels before = pc.screen.pixels();
  bool storyShown = false;
  watch = [&] {
    // The hero in the bracket of row 9 is the last thing the story page draws.
    if (!storyShown && pc.screen.pixel(155, 62) == kCyan) {
      storyShown = true;
      pc.keyboard.press(" ");
      pc.keyboard.press(pc::keys::kEscape);
      pc.keyboard.press(pc::keys::kEnter);
      pc.keyboard.press(pc::keys::kEnter);
    }
  };
  EXPECT_EQ(run(showGameInfo), Scene::Menu);
  EXPECT_TRUE(storyShown);
  EXPECT_EQ(pc.keyboard.waiting(), 0u);
  for (int y = 0; y < pc::Screen::kHeight; ++y) {
    for (int x = 0; x < pc::Screen::kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * pc::Screen::kWidth + x);
      const bool playArea = x >= 67 && y >= 43;
      ASSERT_EQ(pc.screen.pixel(x, y), playArea ? 0 : int{before[i]}) << x << "," << y;
    }
  }
  EXPECT_EQ(pc.screen.textColour(), kWhite);
}

}  // namespace
}  // namespace vexar
