// What start-up leaves on the screen for the whole run: the permanent frame with its layered
// banner, the caption and the zero score, and two empty free areas for the screens to come.
#include <gtest/gtest.h>

#include <set>

#include "game/pc/keyboard.h"
#include "game/pc/pc.h"
#include "game/whole_game.h"

namespace vexar {
namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;

struct StartedGame : ::testing::Test {
  pc::Pc pc;
  Game game{pc};
  Scene next = Scene::StartUp;

  StartedGame() {
    pc.keyboard.press(pc::keys::kEnter);  // typed ahead: leaves the credits at once
    next = startUp(game);
  }

  int at(int x, int y) const { return pc.screen.pixel(x, y); }
};

TEST_F(StartedGame, SetsTheSettingsAndGoesToTheMenuWithWhiteText) {
  EXPECT_EQ(next, Scene::Menu);
  EXPECT_EQ(game.state.soundEffectsOn, 1);
  EXPECT_EQ(game.state.gameSpeed, 1);
  EXPECT_EQ(game.state.menuCursorRow, 12);
  EXPECT_EQ(game.state.jumpStop, 0);
  EXPECT_EQ(game.state.score, 0);
  EXPECT_EQ(pc.screen.textColour(), kWhite);
  // The title block's last 25 bytes are not in the table: they stay 0.
  const auto& words = game.images.logoImage.words();
  for (std::size_t i = 420; i < words.size(); ++i) ASSERT_EQ(words[i], 0) << "word " << i;
}

// Each later copy of the title replaces the whole rectangle of the earlier ones, its black
// included: white at (120, 10) in front, cyan at (110, 5), magenta at (100, 0) behind.
TEST_F(StartedGame, BannerShowsEachCopyWhereTheLaterOnesLeaveIt) {
  const Images& images = game.images;
  for (int y = 0; y <= 34; ++y) {
    for (int x = 67; x <= 319; ++x) {
      int wanted = kBlack;
      if (x >= 120 && x <= 280 && y >= 10 && y <= 30) {
        wanted = images.logoImage.pixel(x - 120, y - 10);
      } else if (x >= 110 && x <= 270 && y >= 5 && y <= 25) {
        wanted = images.logoCyanImage.pixel(x - 110, y - 5);
      } else if (x >= 100 && x <= 260 && y <= 20) {
        wanted = images.logoMagentaImage.pixel(x - 100, y);
      }
      ASSERT_EQ(at(x, y), wanted) << x << "," << y;
    }
  }
  // Each copy shows some of its colour: the magenta column and top rows, the cyan ones.
  std::set<int> seen;
  for (int y = 0; y <= 20; ++y) {
    for (int x = 100; x <= 109; ++x) seen.insert(at(x, y));
  }
  for (int y = 5; y <= 9; ++y) {
    for (int x = 120; x <= 270; ++x) seen.insert(at(x, y));
  }
  EXPECT_TRUE(seen.count(kMagenta) && seen.count(kCyan));
}

TEST_F(StartedGame, FrameLinesCaptionAndScoreAndNothingElse) {
  const std::set<int> cyanColumns = {60, 61, 63, 66};
  const std::set<int> magentaRows = {35, 36, 38, 41};
  for (int y = 0; y < pc::Screen::kHeight; ++y) {
    for (int x = 0; x <= 66; ++x) {
      int wanted = kBlack;
      if (cyanColumns.count(x))
        wanted = kCyan;
      else if (x <= 59 && magentaRows.count(y))
        wanted = kMagenta;
      // "Score" (row 2) and "0000000" (row 4) are checked below.
      if (x < 56 && ((y >= 8 && y <= 15) || (y >= 24 && y <= 31))) continue;
      ASSERT_EQ(at(x, y), wanted) << x << "," << y;
    }
    if (y >= 35) {
      for (int x = 67; x <= 319; ++x) {
        ASSERT_EQ(at(x, y), magentaRows.count(y) ? kMagenta : kBlack) << x << "," << y;
      }
    }
  }
  // The caption is cyan, the digits white; the rest of their cells black.
  std::set<int> captionColours;
  std::set<int> digitColours;
  for (int x = 0; x < 56; ++x) {
    for (int y = 8; y <= 15; ++y) captionColours.insert(at(x, y));
    for (int y = 24; y <= 31; ++y) digitColours.insert(at(x, y));
  }
  EXPECT_EQ(captionColours, (std::set<int>{kBlack, kCyan}));
  EXPECT_EQ(digitColours, (std::set<int>{kBlack, kWhite}));
}

}  // namespace
}  // namespace vexar
