// Sector 3's screen and starting state.
#include <cmath>

#include "game/whole_game.h"
#include "tests/kit/sector3_fixture.h"

namespace vexar::testing {
namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;

struct Sector3SetUp : Sector3Test {
  Sector3SetUp() {
    state.fallPending = 1;  // left over from an earlier visit
    state.gameSpeed = 2;
    next = setUpSector3(game);
  }
  Scene next = Scene::Exit;
};

TEST_F(Sector3SetUp, PutsTheHeroOnTheLedgeWithEverythingReset) {
  EXPECT_EQ(next, Scene::Sector3Loop);
  EXPECT_EQ(state.sector, Sector::Three);
  EXPECT_EQ(state.room, 31);
  EXPECT_EQ(state.heroX, 80);
  EXPECT_EQ(state.heroY, 64);
  EXPECT_EQ(state.heroFloorY, 64);
  EXPECT_EQ(state.bugX, 70);
  EXPECT_EQ(state.bugStep, -2);
  EXPECT_EQ(state.fallPending, 0);
  EXPECT_EQ(state.diskCodes, 0);
  EXPECT_EQ(state.diskInRoom, 1);
  EXPECT_EQ(state.secondDiskInRoom, 1);
  EXPECT_EQ(state.power, 5000);
}

// The magenta fill must not leak out of the globe's outline: outside the globe magenta shows
// only in the chambers' stripes and on the bugs and disk codes.
TEST_F(Sector3SetUp, GlobeFillStaysInsideTheGlobe) {
  const auto insideRim = [](int x, int y) {
    const double dx = (x - 195) / 31.5;
    const double dy = (y - 120) / 26.5;
    return dx * dx + dy * dy <= 1.0;
  };
  struct Box {
    int x1, y1, x2, y2;
  };
  const std::vector<Box> allowed = {
      {310, 174, 317, 182}, {261, 96, 268, 104},  {70, 64, 77, 72},  // chamber stripes
      {70, 174, 78, 182},   {290, 174, 298, 182},                    // the two floor bugs
      {90, 65, 96, 72},     {98, 175, 104, 182},  {280, 175, 286, 182}, {271, 97, 277, 104},
  };
  int inside = 0;
  for (int y = 43; y < 200; ++y) {
    for (int x = 67; x < 320; ++x) {
      if (screen.pixel(x, y) != kMagenta) continue;
      if (insideRim(x, y)) {
        ++inside;
        continue;
      }
      const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const Box& box) {
        return box.x1 <= x && x <= box.x2 && box.y1 <= y && y <= box.y2;
      });
      EXPECT_TRUE(known) << "stray magenta at (" << x << ", " << y << ")";
    }
  }
  // Most of the disc is magenta between its black bands.
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(screen.pixel(200, 134), kMagenta);
  EXPECT_EQ(screen.pixel(195, 120 - 26), kWhite);  // the rim's top
}

TEST_F(Sector3SetUp, BeamsRunFromTheLeftEdgeToTheGlobeAndFromItOffTheScreen) {
  EXPECT_EQ(screen.pixel(69, 120), kCyan);
  EXPECT_EQ(screen.pixel(164, 122), kCyan);  // the left beam ends against the globe
  EXPECT_EQ(screen.pixel(226, 120), kCyan);
  // The right beam's last segment runs from (316, 120) down towards (321, 122); the screen
  // keeps the part up to x 319.
  EXPECT_EQ(countColour(screen, 319, 119, 319, 123, kCyan), 1);
  EXPECT_EQ(picture(screen, 189, 117, 16, 8), Picture(8, "mm#mmmmmmm#mmmmm"));  // the prompt
}

TEST_F(Sector3SetUp, FloorGapsAreCutClosedAndSparked) {
  for (const auto& gap : sector3::kFloorGaps) {
    // The side lines stay white above and below the spark, which is drawn over them.
    for (const int y : {183, 184, 188, 189}) {
      EXPECT_EQ(screen.pixel(gap.fromX, y), kWhite);
      EXPECT_EQ(screen.pixel(gap.toX, y), kWhite);
    }
    for (int y = 183; y <= 189; ++y) {
      for (int x = gap.fromX + 1; x < gap.toX; ++x) {
        EXPECT_NE(screen.pixel(x, y), kWhite) << "floor left in the gap at " << x << ", " << y;
      }
    }
    EXPECT_GT(countColour(screen, gap.fromX + 1, 183, gap.toX - 1, 189, kCyan), 20);
  }
  // Between the gaps the floor's four rows are whole.
  for (const int y : {183, 184, 186, 189}) EXPECT_EQ(screen.pixel(142, y), kWhite);
  for (const int y : {185, 187, 188}) EXPECT_EQ(screen.pixel(142, y), kBlack);
}

TEST_F(Sector3SetUp, LedgeAndPlatformHaveOpenEndsAndChambers) {
  EXPECT_EQ(picture(screen, 98, 73, 4, 7),
            (Picture{"###.", "###.", "..#.", "###.", "..#.", "..#.", "###."}));
  EXPECT_EQ(screen.pixel(259, 105), kBlack);
  EXPECT_EQ(screen.pixel(260, 108), kWhite);
  EXPECT_EQ(screen.pixel(280, 110), kWhite);
  EXPECT_EQ(screen.pixel(281, 105), kBlack);
  // Chambers: cyan and magenta stripes under a white frame open at the bottom.
  Picture platformChamber = {"##########"};
  for (int y = 96; y <= 104; ++y) {
    platformChamber.push_back(y % 2 == 0 ? "#mmmmmmmm#" : "#cccccccc#");
  }
  EXPECT_EQ(picture(screen, 260, 95, 10, 10), platformChamber);
  EXPECT_EQ(picture(screen, 309, 173, 10, 2), (Picture{"##########", "#mmmmmmmm#"}));
  EXPECT_EQ(picture(screen, 69, 63, 10, 3), (Picture{"##########", "#mmmmmmmm#", "#cccccccc#"}));
}

TEST_F(Sector3SetUp, ObjectsStandInPlaceAndTheHeroBackgroundHoldsTheLedgeRow) {
  EXPECT_EQ(picture(screen, 80, 64, 8, 9), kHeroRight);
  EXPECT_EQ(picture(screen, 70, 174, 9, 9), kBug);
  EXPECT_EQ(picture(screen, 290, 174, 9, 9), kBug);
  for (const auto& disk : {sector3::kLedgeDisk, sector3::kFloorDisk, sector3::kFloorSecondDisk,
                           sector3::kPlatformDisk}) {
    EXPECT_EQ(picture(screen, disk.x, disk.y, 7, 8), kDisk) << disk.x;
  }
  Picture background(9, ".........");
  background.push_back("#########");
  EXPECT_EQ(picture(game.images.heroBackground), background);
}

}  // namespace
}  // namespace vexar::testing
