#include <gtest/gtest.h>

#include <string>

#include "game/pc/keyboard.h"
#include "game/pc/speaker.h"
#include "game/play/play.h"
#include "game/whole_game.h"
#include "tests/kit/play_fixture.h"

namespace vexar {
namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;
namespace keys = pc::keys;

struct Sector1Test : testing::PlayFixture, ::testing::Test {
  Sector1Test() { s.lives = 2; }
};

TEST_F(Sector1Test, ShowScoreWritesSevenDigitsAndHoldsAtTheLargest) {
  struct Case {
    int32_t score;
    const char* text;
  };
  const Case cases[] = {
      {0, "0000000"},          {1000, "0001000"},          {49900, "0049900"},
      {1234500, "1234500"},    {9999900, "9999900"},       {10'000'000, "9999999"},
      {12'345'600, "9999999"}, {2'147'483'600, "9999999"},
  };
  for (const Case& c : cases) {
    s.score = c.score;
    screen.clearScreen();
    showScore(game);
    EXPECT_TRUE(showsText(4, 1, c.text)) << c.score;
    EXPECT_TRUE(allOf(56, 24, 66, 31, kBlack)) << c.score;  // nothing past the seventh cell
    EXPECT_EQ(s.score, c.score);
  }
}

TEST_F(Sector1Test, SparkZigZagsAcrossItsSegments) {
  drawSpark(game, 100, 195, 5);
  // Down, up, down, up, down: the segments' corners.
  for (auto [x, y] :
       {std::pair{100, 195}, {105, 197}, {110, 195}, {115, 197}, {120, 195}, {125, 197}}) {
    EXPECT_EQ(screen.pixel(x, y), kCyan) << x;
  }
  EXPECT_EQ(screen.pixel(126, 196), kBlack);
}

// A life lost in the frame of an ESC was never acted on; the next game must start clean.
TEST_F(Sector1Test, NewGameStartsCleanAfterAnOutcomeLeftByEsc) {
  s.outcome = Outcome::GameOver;
  s.lives = -1;
  s.score = 23000;
  EXPECT_EQ(newGame(game), Scene::SetUpSector1);
  EXPECT_EQ(s.outcome, Outcome::Playing);
  EXPECT_EQ(s.lives, 2);
  EXPECT_EQ(s.score, 0);
  EXPECT_TRUE(showsText(4, 1, "0000000"));
  EXPECT_TRUE(showsText(8, 1, " Lives"));
  EXPECT_TRUE(showsText(15, 1, " POWER"));
  EXPECT_TRUE(shows(5, 70, game.images.heroRightImage));
  EXPECT_TRUE(shows(40, 70, game.images.heroRightImage));
}

TEST_F(Sector1Test, SetUpDrawsTheSectorAndPlacesEveryone) {
  s.gameSpeed = 2;
  s.score = 4000;
  s.heroX = 250;
  s.bugX = 90;
  EXPECT_EQ(setUpSector1(game), Scene::Sector1Loop);
  EXPECT_EQ(s.sector, Sector::One);
  EXPECT_EQ(s.room, 1);
  EXPECT_EQ(s.heroX, 80);
  EXPECT_EQ(s.heroY, 184);
  EXPECT_EQ(s.heroFloorY, 184);
  EXPECT_EQ(s.bugX, 280);
  EXPECT_EQ(s.bugStep, -2);
  EXPECT_EQ(s.power, 5000);
  EXPECT_EQ(s.diskCodes, 0);
  EXPECT_EQ(s.diskInRoom + s.secondDiskInRoom, 2);
  EXPECT_EQ(s.score, 4000);
  EXPECT_EQ(s.lives, 2);

  // Figures.
  EXPECT_TRUE(shows(80, 184, game.images.heroRightImage));
  for (auto [x, y] : {std::pair{280, 184}, {85, 134}, {80, 74}}) {
    EXPECT_TRUE(shows(x, y, game.images.bugImage)) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{70, 184}, {160, 134}, {210, 184}, {300, 74}}) {
    EXPECT_TRUE(shows(x, y, game.images.diskImage)) << x << "," << y;
  }
  // The backgrounds were taken before the figures: black, with the floor's top row at the bottom.
  EXPECT_EQ(game.images.heroBackground.height(), 10);
  EXPECT_EQ(game.images.heroBackground.pixel(4, 0), kBlack);
  EXPECT_EQ(game.images.heroBackground.pixel(4, 9), kWhite);
  EXPECT_EQ(game.images.bugBackground.pixel(4, 9), kWhite);

  // Floors with their gaps, edges and sparks.
  for (int y : {193, 194, 196, 199, 143, 144, 146, 149, 83, 84, 86, 89}) {
    EXPECT_EQ(screen.pixel(67, y), kWhite) << y;
    EXPECT_EQ(screen.pixel(319, y), kWhite) << y;
  }
  EXPECT_EQ(screen.pixel(100, 199), kWhite);  // gap edge
  EXPECT_EQ(screen.pixel(112, 199), kBlack);  // inside the bottom gap
  EXPECT_EQ(screen.pixel(125, 197), kCyan);   // the spark's end
  EXPECT_EQ(screen.pixel(162, 146), kWhite);  // floor between two middle gaps
  EXPECT_EQ(screen.pixel(230, 87), kBlack);

  // Chambers: stripes under a white frame open at the bottom.
  EXPECT_EQ(screen.pixel(313, 184), kMagenta);
  EXPECT_EQ(screen.pixel(313, 185), kCyan);
  EXPECT_EQ(screen.pixel(103, 134), kCyan);
  EXPECT_EQ(screen.pixel(103, 135), kMagenta);
  EXPECT_EQ(screen.pixel(313, 82), kMagenta);
  EXPECT_EQ(screen.pixel(309, 183), kWhite);
  EXPECT_EQ(screen.pixel(318, 192), kWhite);
  EXPECT_EQ(screen.pixel(99, 142), kWhite);
  EXPECT_EQ(screen.pixel(103, 133), kWhite);
}

TEST_F(Sector1Test, StartSectorResetsTheSectorButKeepsTheRound) {
  s.score = 7000;
  s.lives = 1;
  s.room = 23;
  s.sector = Sector::Two;
  s.heroX = 123;
  s.bugX = 45;
  s.heroY = 64;
  s.gameSpeed = 2;
  s.walkingLeft = s.walkingRight = s.stepLeftPending = s.stepRightPending = 1;
  s.jumpRequested = 1;
  s.jumpDx = 2;
  s.diskCodes = 3;
  s.power = -100;
  startSector(game);
  EXPECT_EQ(s.walkingLeft + s.walkingRight + s.stepLeftPending + s.stepRightPending, 0);
  EXPECT_EQ(s.jumpRequested + s.jumpDx + s.diskCodes, 0);
  EXPECT_EQ(s.bugStep, -2);
  EXPECT_EQ(s.heroFloorY, 64);
  EXPECT_EQ(s.diskInRoom, 1);
  EXPECT_EQ(s.secondDiskInRoom, 1);
  EXPECT_EQ(s.power, 5000);
  EXPECT_EQ(s.powerMark, 4800);
  EXPECT_EQ(s.score, 7000);
  EXPECT_EQ(s.lives, 1);
  EXPECT_EQ(s.room, 23);
  EXPECT_EQ(s.sector, Sector::Two);
  EXPECT_EQ(s.heroX, 123);
  EXPECT_EQ(s.bugX, 45);
}

TEST_F(Sector1Test, AwardDiskCodeScoresWithARisingToneAndBlanksTheBackground) {
  s.soundEffectsOn = 1;
  s.score = 2000;
  awardDiskCode(game);
  EXPECT_EQ(s.score, 3000);
  EXPECT_TRUE(showsText(4, 1, "0003000"));
  const auto tones = toneFrequencies();
  ASSERT_EQ(tones.size(), 34U);
  EXPECT_DOUBLE_EQ(tones.front(), pc::Speaker::speakerFrequency(200));
  EXPECT_DOUBLE_EQ(tones.back(), pc::Speaker::speakerFrequency(299));
  EXPECT_EQ(game.images.heroBackground.width(), 8);
  EXPECT_EQ(game.images.heroBackground.height(), 9);

  PlayFixture silent;
  awardDiskCode(silent.game);
  EXPECT_EQ(silent.s.score, 1000);
  EXPECT_TRUE(silent.pc.speaker.timeline().empty());
}

struct Sector1RoomsTest : Sector1Test {
  Sector1RoomsTest() { setUpSector1(game); }

  void standHeroAt(int x) {
    screen.putBlock(s.heroX, s.heroFloorY, game.images.heroBackground, pc::PutAction::Set);
    s.heroX = x;
    screen.captureBlock(x, s.heroFloorY, x + 8, s.heroFloorY + 8, game.images.heroBackground);
    screen.putBlock(x, s.heroFloorY, game.images.heroRightImage, pc::PutAction::Set);
  }
};

TEST_F(Sector1RoomsTest, DiskCodesAreCollectedOnceOnTheirSpot) {
  struct Case {
    int room;
    int floorY;
    int x;
  };
  for (const Case& c : {Case{1, 184, 70}, Case{1, 184, 210}, Case{2, 134, 160}, Case{3, 74, 300}}) {
    SCOPED_TRACE(::testing::Message() << "room " << c.room << " x " << c.x);
    const int codes = s.diskCodes;
    const int32_t score = s.score;
    s.room = c.room;
    s.heroFloorY = c.floorY;
    s.bugX = 240;  // out of the hero's reach in every room
    s.diskInRoom = 1;
    standHeroAt(c.x - 2);
    if (c.room == 1) runRoom1(game);
    if (c.room == 2) runRoom2(game);
    if (c.room == 3) runRoom3(game);
    EXPECT_EQ(s.diskCodes, codes);
    standHeroAt(c.x);
    for (int pass = 0; pass < 2; ++pass) {
      if (c.room == 1) runRoom1(game);
      if (c.room == 2) runRoom2(game);
      if (c.room == 3) runRoom3(game);
    }
    EXPECT_EQ(s.diskCodes, codes + 1);
    EXPECT_EQ(s.score, score + 1000);
    EXPECT_EQ(s.outcome, Outcome::Playing);
  }
  EXPECT_EQ(s.diskCodes, 4);
}

TEST_F(Sector1RoomsTest, SpaceInTheBottomChamberVaporizesToTheMiddleFloor) {
  standHeroAt(310);
  s.lastKey = keys::kSpace.text();
  runRoom1(game);
  EXPECT_EQ(s.room, 2);
  EXPECT_EQ(s.heroX, 310);
  EXPECT_EQ(s.heroY, 134);
  EXPECT_EQ(s.heroFloorY, 134);
  EXPECT_EQ(s.bugX, 85);
  EXPECT_EQ(s.bugStep, +1);
  EXPECT_EQ(s.lastKey, std::string(1, '\0'));
  EXPECT_TRUE(shows(310, 134, game.images.heroRightImage));

  // The room-2 bug's first step erases its set-up picture through the blank background.
  runRoom2(game);
  EXPECT_EQ(s.room, 2);
  EXPECT_EQ(s.bugX, 86);
  EXPECT_TRUE(shows(86, 134, game.images.bugImage));
  EXPECT_EQ(screen.pixel(85, 138), kBlack);
}

// The pickup is made by the room routine, after the frame's jump: passing over a code in the air
// does not collect it, landing on it does.
TEST_F(Sector1RoomsTest, JumpCollectsACodeOnlyWhereItLands) {
  struct Case {
    int startX;
    int diskCodes;
  };
  for (const Case& c : {Case{190, 0}, Case{178, 1}}) {
    SCOPED_TRACE(::testing::Message() << "jump from " << c.startX);
    standHeroAt(c.startX);
    s.secondDiskInRoom = 1;
    s.diskCodes = 0;
    s.walkingRight = 1;
    s.bugX = 280;
    pc.keyboard.press(keys::kSpace);
    playerFrame(game);
    runRoom1(game);
    EXPECT_EQ(s.heroX, c.startX + 32);
    EXPECT_EQ(s.diskCodes, c.diskCodes);
  }
}

// A hit in the room's check does not stop the room: the vaporize of the same frame still runs,
// and the loop acts on the lost life afterwards.
TEST_F(Sector1RoomsTest, HitAndChamberInOneFrameBothHappen) {
  standHeroAt(310);
  screen.putBlock(s.bugX, s.bugY, game.images.bugBackground, pc::PutAction::Set);
  s.bugX = 300;
  s.bugStep = +1;
  screen.captureBlock(300, 184, 308, 192, game.images.bugBackground);
  s.lastKey = keys::kSpace.text();
  runRoom1(game);
  EXPECT_EQ(s.outcome, Outcome::LifeLost);
  EXPECT_EQ(s.lives, 1);
  EXPECT_EQ(s.room, 2);
  EXPECT_EQ(s.heroY, 134);
}

TEST_F(Sector1RoomsTest, RoomBugsSetOffAtTheGameSpeed) {
  s.gameSpeed = 2;
  standHeroAt(310);
  s.lastKey = keys::kSpace.text();
  runRoom1(game);
  EXPECT_EQ(s.bugStep, +2);
  runRoom2(game);
  EXPECT_EQ(s.bugX, 87);
}

TEST_F(Sector1RoomsTest, SpaceInTheMiddleChamberVaporizesToTheTopFloor) {
  s.room = 2;
  s.heroFloorY = 134;
  s.heroX = 100;
  s.heroY = 134;
  s.bugX = 240;
  s.lastKey = keys::kSpace.text();
  screen.captureBlock(310, 50, 317, 58, game.images.bugBackground);
  runRoom2(game);
  EXPECT_EQ(s.room, 3);
  EXPECT_EQ(s.heroX, 100);
  EXPECT_EQ(s.heroY, 74);
  EXPECT_EQ(s.bugX, 80);
  EXPECT_EQ(s.diskInRoom, 1);
}

// One pass of the loop acts on a lost life where it happened: a loss in playerFrame comes
// before any room logic (the bug does not step and the code underfoot is not collected), a loss
// in the room logic is acted on at the end of the same pass, before a second playerFrame.
TEST_F(Sector1RoomsTest, TheLoopActsOnALostLifeInThePassItHappens) {
  struct Case {
    const char* what;
    int heroX;
    int walkingLeft;
    int power;
    int powerMark;
    int bugX;  // after the pass
    int heroXAfter;
    int32_t score;
  };
  const Case cases[] = {
      // POWER runs out in the step onto the first disk code at 70.
      {"power out walking onto a code", 72, 1, -190, -200, 280, 70, 0},
      // Standing inside the bottom gap: the room's check makes him fall.
      {"standing over the gap", 102, 0, 5000, 4800, 279, 102, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setUpSector1(game);
    standHeroAt(c.heroX);
    s.walkingLeft = c.walkingLeft;
    s.power = c.power;
    s.powerMark = c.powerMark;
    s.lives = 2;
    s.outcome = Outcome::Playing;
    const int64_t frame = game.frame;
    EXPECT_EQ(sector1Loop(game), Scene::RestartAfterLoss);
    EXPECT_EQ(game.frame, frame + 1);
    EXPECT_EQ(s.outcome, Outcome::LifeLost);
    EXPECT_EQ(s.lives, 1);
    EXPECT_EQ(s.heroX, c.heroXAfter);
    EXPECT_EQ(s.bugX, c.bugX);
    EXPECT_EQ(s.score, c.score);
    EXPECT_EQ(s.diskInRoom, 1);
  }
}

TEST_F(Sector1RoomsTest, TopChamberLetsTheHeroOutOnlyWithFourDiskCodes) {
  s.room = 3;
  s.heroFloorY = 74;
  s.heroY = 74;
  s.bugX = 80;
  s.diskInRoom = 0;
  screen.captureBlock(80, 74, 88, 82, game.images.bugBackground);
  standHeroAt(310);
  s.diskCodes = 3;
  s.lastKey = keys::kSpace.text();
  runRoom3(game);
  EXPECT_EQ(s.sector, Sector::One);
  EXPECT_EQ(s.room, 3);
  EXPECT_EQ(s.score, 0);

  s.diskCodes = 4;
  s.power = 1234;
  s.lastKey = keys::kSpace.text();
  runRoom3(game);
  EXPECT_EQ(s.sector, Sector::Two);
  EXPECT_EQ(s.score, 12300);
  EXPECT_TRUE(allOf(67, 43, 319, 199, kBlack));
}

}  // namespace
}  // namespace vexar
