// Sector 2 on a headless machine: the set-up's picture and start state, the ledge and the drop,
// the rooms' checks, bugs, disk codes and chamber actions.
#include "game/sector2/sector2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/pc/keyboard.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/play/play.h"
#include "game/whole_game.h"

namespace vexar {
namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;

// A game with small stand-in pictures: a white hero, a magenta bug with its last column black,
// a cyan disk code. Distinct colours make every figure easy to find on the screen.
class Sector2Test : public ::testing::Test {
 protected:
  Sector2Test() : game(pc) {
    game.modules = gameModules();
    auto& screen = pc.screen;
    screen.openScreen();
    makePicture(0, 0, 8, 9, kWhite, game.images.heroRightImage);
    makePicture(0, 0, 8, 9, kWhite, game.images.heroLeftImage);
    makePicture(0, 0, 8, 9, kMagenta, game.images.bugImage);
    makePicture(0, 0, 8, 9, kCyan, game.images.diskImage);
    screen.clearScreen();
    game.state.soundEffectsOn = 0;
    game.state.gameSpeed = 1;
    game.state.lives = 2;
  }

  // A picture `width` x `height` filled with `colour`; the bug's ninth column stays black.
  void makePicture(int x, int y, int width, int height, int colour, pc::ImageBuffer& buffer) {
    auto& screen = pc.screen;
    screen.clearScreen();
    for (int row = y; row < y + height; ++row) screen.drawLine(x, row, x + width - 1, row, colour);
    screen.captureBlock(x, y, x + width - 1 + (colour == kMagenta ? 1 : 0), y + height - 1, buffer);
  }

  int pixel(int x, int y) const { return pc.screen.pixel(x, y); }

  // Puts the hero, standing, at x in the current room (as a walk would have left him).
  void standHeroAt(int x) {
    auto& s = game.state;
    auto& screen = pc.screen;
    screen.putBlock(s.heroX, s.heroFloorY, game.images.heroBackground, pc::PutAction::Set);
    s.heroX = x;
    s.heroY = s.heroFloorY;
    screen.captureBlock(x, s.heroFloorY, x + 8, s.heroFloorY + 8, game.images.heroBackground);
    screen.putBlock(x, s.heroFloorY, game.images.heroRightImage, pc::PutAction::Set);
  }

  // Makes `room` current the way the game does when the hero arrives there.
  void enterRoom(int number) {
    auto& s = game.state;
    if (number == 22) {
      s.heroX = 102;
      s.heroY = 74;
      sector2::dropToRoom22(game);
      s.heroY = s.heroFloorY;
      return;
    }
    s.room = 22;
    s.heroFloorY = 184;
    s.heroY = 184;
    s.heroX = 310;
    s.lastKey = pc::keys::kSpace.text();
    if (number >= 23) sector2::vaporizeToRoom23(game);
    if (number >= 24) {
      s.heroX = 252;
      s.lastKey = pc::keys::kSpace.text();
      sector2::vaporizeToRoom24(game);
    }
  }

  pc::Pc pc;
  Game game;
};

TEST(Sector2Rooms, ARoomOutsideTheSectorIsAPlatformError) {
  for (const int number : {20, 25, -1}) {
    EXPECT_THROW(sector2::room(number), pc::PlatformError) << number;
    EXPECT_THROW(sector2::roomHazards(number), pc::PlatformError) << number;
  }
  EXPECT_THROW(sector2::roomHazards(21), pc::PlatformError) << "room 21 has no hazard check";
}

TEST_F(Sector2Test, SetUpStartsOnTheLedgeWithEverythingReset) {
  auto& s = game.state;
  s.score = 12300;
  s.lives = 1;
  s.diskCodes = 4;
  s.dropPending = 1;
  s.walkingRight = 1;
  s.room = 3;
  s.bugStep = 7;

  EXPECT_EQ(setUpSector2(game), Scene::Sector2Loop);

  EXPECT_EQ(s.sector, Sector::Two);
  EXPECT_EQ(s.room, 21);
  EXPECT_EQ(s.heroX, 80);
  EXPECT_EQ(s.heroY, 74);
  EXPECT_EQ(s.heroFloorY, 74);
  EXPECT_EQ(s.bugX, 70);
  EXPECT_EQ(s.bugStep, -1);
  EXPECT_EQ(s.dropPending, 0);
  EXPECT_EQ(s.walkingRight, 0);
  EXPECT_EQ(s.diskInRoom, 1);
  EXPECT_EQ(s.diskCodes, 0);
  EXPECT_EQ(s.power, 5000);
  EXPECT_EQ(s.score, 12300);
  EXPECT_EQ(s.lives, 1);
}

// Where two things of the set-up overlap, the later one shows: that pins the drawing order.
TEST_F(Sector2Test, SetUpDrawsInTheOriginalOrder) {
  setUpSector2(game);
  struct Case {
    const char* what;
    int x;
    int y;
    int colour;
  };
  const std::vector<Case> cases = {
      {"ledge top row", 67, 83, kWhite},
      {"ledge lower row", 99, 89, kWhite},
      {"between ledge rows", 90, 85, kBlack},
      {"ledge right end", 100, 85, kWhite},
      {"beyond the ledge", 101, 83, kBlack},
      {"top floor end line over the spark's end", 200, 85, kWhite},
      {"middle floor end line over the spark's end", 250, 145, kWhite},
      {"top spark, first segment's end", 155, 87, kCyan},
      {"middle spark, nineteenth segment's end", 245, 147, kCyan},
      {"magenta wall over the top spark's start", 150, 85, kMagenta},
      {"wall's last magenta row", 149, 115, kMagenta},
      {"row 116 ends white", 149, 116, kWhite},
      {"white wall over the middle spark's start", 150, 145, kWhite},
      {"wall bottom", 150, 149, kWhite},
      {"bottom floor", 67, 193, kWhite},
      {"bottom gap cut through the band", 110, 193, kBlack},
      {"bottom gap cut to its last row", 230, 199, kBlack},
      {"gap edge left", 105, 199, kWhite},
      {"gap edge right", 255, 193, kWhite},
      {"bottom gap spark start", 145, 195, kCyan},
      {"between the gaps", 142, 193, kWhite},
      {"middle floor", 319, 149, kWhite},
      {"no middle floor left of its end", 249, 143, kBlack},
      {"bottom-right chamber cyan", 313, 185, kCyan},
      {"bottom-right chamber magenta", 317, 192, kMagenta},
      {"middle chamber cyan on top", 252, 134, kCyan},
      {"middle chamber magenta", 259, 141, kMagenta},
      {"middle chamber frame", 251, 138, kWhite},
      {"top-right chamber magenta on top", 310, 74, kMagenta},
      {"top-right chamber frame top", 318, 73, kWhite},
      {"hero on the ledge", 80, 74, kWhite},
      {"room-22 bug", 70, 184, kMagenta},
      {"room-22 bug's black last column", 78, 184, kBlack},
      {"room-23 bug", 262, 134, kMagenta},
      {"room-24 bug", 210, 74, kMagenta},
      {"ledge disk code", 68, 74, kCyan},
      {"room-23 disk code", 307, 142, kCyan},
      {"room-22 disk code", 290, 184, kCyan},
      {"room-24 disk code", 230, 82, kCyan},
  };
  for (const Case& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.colour) << c.what;

  // Both backgrounds were taken from the empty bottom floor: nine black rows over a white row.
  for (const auto* buffer : {&game.images.heroBackground, &game.images.bugBackground}) {
    ASSERT_EQ(buffer->width(), 9);
    ASSERT_EQ(buffer->height(), 10);
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) EXPECT_EQ(buffer->pixel(x, y), kBlack) << buffer->name();
      EXPECT_EQ(buffer->pixel(x, 9), kWhite) << buffer->name();
    }
  }
}

TEST_F(Sector2Test, TheHazardChecksComeFromTheDrawnGeometry) {
  const RoomHazards& bottom = sector2::roomHazards(22);
  EXPECT_EQ(bottom.hitLineY, 175);
  ASSERT_EQ(bottom.gaps.size(), 3u);
  EXPECT_EQ(bottom.gaps[0].gapLow, 105);
  EXPECT_EQ(bottom.gaps[0].gapHigh, 132);
  EXPECT_EQ(bottom.gaps[1].gapLow, 145);
  EXPECT_EQ(bottom.gaps[1].gapHigh, 172);
  EXPECT_EQ(bottom.gaps[2].gapLow, 220);
  EXPECT_EQ(bottom.gaps[2].gapHigh, 247);
  EXPECT_FALSE(bottom.floorStartX.has_value());
  EXPECT_EQ(bottom.stopX, 310);

  const RoomHazards& middle = sector2::roomHazards(23);
  EXPECT_EQ(middle.hitLineY, 125);
  EXPECT_TRUE(middle.gaps.empty());
  EXPECT_EQ(middle.floorStartX, 242);
  EXPECT_EQ(middle.stopX, 252);

  const RoomHazards& top = sector2::roomHazards(24);
  EXPECT_EQ(top.hitLineY, 65);
  EXPECT_TRUE(top.gaps.empty());
  EXPECT_EQ(top.floorStartX, 192);
  EXPECT_EQ(top.stopX, 310);
}

TEST_F(Sector2Test, TheLedgeRequestsTheDropOnlyPastItsEnd) {
  setUpSector2(game);
  auto& s = game.state;
  for (const int x : {68, 100}) {
    s.heroX = x;
    s.jumpStop = 1;
    sector2::runRoom21(game);
    EXPECT_EQ(s.dropPending, 0) << x;
    EXPECT_EQ(s.jumpStop, 0) << x;
  }
  s.heroX = 102;
  sector2::runRoom21(game);
  EXPECT_EQ(s.dropPending, 1);
  EXPECT_EQ(s.outcome, Outcome::Playing);
}

TEST_F(Sector2Test, TheLedgeDiskCodeIsCollectedOnce) {
  setUpSector2(game);
  auto& s = game.state;
  standHeroAt(68);
  sector2::runRoom21(game);
  sector2::runRoom21(game);
  EXPECT_EQ(s.score, 1000);
  EXPECT_EQ(s.diskCodes, 1);
  EXPECT_EQ(s.diskInRoom, 0);
}

TEST_F(Sector2Test, TheDropLandsStraightDownAndMakesRoom22Current) {
  setUpSector2(game);
  auto& s = game.state;
  s.soundEffectsOn = 1;
  s.gameSpeed = 2;
  s.walkingRight = 1;
  s.diskInRoom = 0;
  standHeroAt(102);
  const std::size_t tonesBefore = pc.speaker.timeline().size();

  sector2::dropToRoom22(game);

  EXPECT_EQ(s.room, 22);
  EXPECT_EQ(s.heroX, 102);
  EXPECT_EQ(s.heroFloorY, 184);
  EXPECT_EQ(s.dropPending, 0);
  EXPECT_EQ(s.walkingRight, 0);
  EXPECT_EQ(s.walkingLeft, 0);
  EXPECT_EQ(s.diskInRoom, 1);
  EXPECT_EQ(s.bugX, 70);
  EXPECT_EQ(s.bugStep, -2);
  EXPECT_EQ(s.outcome, Outcome::Playing);
  // The hero has left the ledge and stands on the bottom floor; nothing of him is left between.
  EXPECT_EQ(pixel(102, 74), kBlack);
  EXPECT_EQ(pixel(102, 130), kBlack);
  EXPECT_EQ(pixel(102, 184), kWhite);
  EXPECT_EQ(pixel(109, 192), kWhite);
  EXPECT_EQ(pixel(102, 193), kWhite);  // the floor under him is intact

  // One falling tone a row, from 552 Hz at y 74 down to 334 Hz at y 183.
  const auto& timeline = pc.speaker.timeline();
  ASSERT_EQ(timeline.size() - tonesBefore, 110u);
  EXPECT_DOUBLE_EQ(timeline[tonesBefore].frequency_hz, pc::Speaker::speakerFrequency(552));
  EXPECT_DOUBLE_EQ(timeline.back().frequency_hz, pc::Speaker::speakerFrequency(334));
}

TEST_F(Sector2Test, TheDropIsSilentWithSoundOff) {
  setUpSector2(game);
  standHeroAt(102);
  const std::size_t tonesBefore = pc.speaker.timeline().size();
  sector2::dropToRoom22(game);
  EXPECT_EQ(pc.speaker.timeline().size(), tonesBefore);
  EXPECT_EQ(game.state.room, 22);
}

// The two short floors end at their floor starts: 242 in room 23 and 192 in room 24 are safe,
// one step further left the hero falls 7 rows and a life is lost.
TEST_F(Sector2Test, FloorStartsOfTheShortFloors) {
  struct Case {
    int room;
    int heroX;
    bool falls;
  };
  for (const Case c :
       {Case{23, 242, false}, Case{23, 240, true}, Case{24, 192, false}, Case{24, 190, true}}) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << " x " << c.heroX);
    pc.screen.clearScreen();
    setUpSector2(game);
    auto& s = game.state;
    s.outcome = Outcome::Playing;
    s.lives = 2;
    enterRoom(c.room);
    standHeroAt(c.heroX);
    if (c.room == 23) sector2::runRoom23(game);
    if (c.room == 24) sector2::runRoom24(game);
    EXPECT_EQ(s.outcome, c.falls ? Outcome::LifeLost : Outcome::Playing);
    EXPECT_EQ(s.lives, c.falls ? 1 : 2);
    EXPECT_EQ(s.heroY, s.heroFloorY + (c.falls ? 7 : 0));
  }
}

// Room 22 steps its bug before its check; rooms 23 and 24 check first, so a bug that steps into
// reach hits only in the next frame.
TEST_F(Sector2Test, BugStepAndCheckOrderOfEachRoom) {
  struct Case {
    int room;
    int framesToHit;
  };
  for (const Case c : {Case{22, 1}, Case{23, 2}, Case{24, 2}}) {
    SCOPED_TRACE(testing::Message() << "room " << c.room);
    pc.screen.clearScreen();
    setUpSector2(game);
    auto& s = game.state;
    s.outcome = Outcome::Playing;
    s.lives = 2;
    enterRoom(c.room);
    s.lastKey.clear();
    // Hero at 280 and the bug 10 pixels to his left walking right: out of reach now, in reach
    // (9 pixels) after its next step.
    standHeroAt(280);
    s.bugX = 270;
    s.bugStep = +1;
    int frames = 0;
    while (s.outcome == Outcome::Playing && frames < 3) {
      ++frames;
      if (c.room == 22) sector2::runRoom22(game);
      if (c.room == 23) sector2::runRoom23(game);
      if (c.room == 24) sector2::runRoom24(game);
    }
    EXPECT_EQ(frames, c.framesToHit);
    EXPECT_EQ(s.outcome, Outcome::LifeLost);
  }
}

TEST_F(Sector2Test, JumpStepsRunEachRoomsWork) {
  setUpSector2(game);
  auto& s = game.state;
  // On the ledge: the check only, the room-22 bug stays still.
  s.heroX = 104;
  sector2JumpStep(game);
  EXPECT_EQ(s.dropPending, 1);
  EXPECT_EQ(s.bugX, 70);

  // On the floors, the bug steps first, even in rooms 23 and 24: a bug 10 pixels to the left
  // steps into reach and hits in the same jump step. The check also sees the chamber spot.
  for (const int number : {22, 23, 24}) {
    SCOPED_TRACE(testing::Message() << "room " << number);
    pc.screen.clearScreen();
    setUpSector2(game);
    s.outcome = Outcome::Playing;
    s.lives = 2;
    enterRoom(number);
    const int chamberX = number == 23 ? 252 : 310;
    standHeroAt(chamberX);
    s.bugX = chamberX - 10;
    s.bugStep = +1;
    sector2JumpStep(game);
    EXPECT_EQ(s.bugX, chamberX - 9);
    EXPECT_EQ(s.outcome, Outcome::LifeLost);
    EXPECT_EQ(s.jumpStop, 1);
  }
}

TEST_F(Sector2Test, VaporizeTransfersMakeTheNextRoomCurrent) {
  setUpSector2(game);
  auto& s = game.state;
  s.gameSpeed = 2;
  enterRoom(22);
  standHeroAt(310);
  s.lastKey = pc::keys::kSpace.text();
  s.walkingLeft = 1;
  sector2::runRoom22(game);
  EXPECT_EQ(s.room, 23);
  EXPECT_EQ(s.heroX, 310);
  EXPECT_EQ(s.heroY, 134);
  EXPECT_EQ(s.heroFloorY, 134);
  EXPECT_EQ(s.bugX, 262);
  EXPECT_EQ(s.bugStep, +2);
  EXPECT_EQ(s.diskInRoom, 1);
  EXPECT_EQ(s.walkingLeft, 0);
  EXPECT_EQ(s.lastKey, std::string(1, '\0'));
  EXPECT_EQ(pixel(310, 134), kWhite);  // the hero's picture at the arrival

  standHeroAt(252);
  s.lastKey = pc::keys::kSpace.text();
  sector2::runRoom23(game);
  EXPECT_EQ(s.room, 24);
  EXPECT_EQ(s.heroX, 252);
  EXPECT_EQ(s.heroFloorY, 74);
  EXPECT_EQ(s.bugX, 210);
  EXPECT_EQ(s.bugStep, +2);
}

TEST_F(Sector2Test, SpaceOffTheChamberSpotDoesNothing) {
  setUpSector2(game);
  auto& s = game.state;
  enterRoom(22);
  standHeroAt(308);
  s.lastKey = pc::keys::kSpace.text();
  sector2::runRoom22(game);
  EXPECT_EQ(s.room, 22);
}

TEST_F(Sector2Test, EachRoomsDiskCodeIsCollectedOnceOnItsSpot) {
  struct Case {
    int room;
    int diskX;
  };
  for (const Case c : {Case{22, 290}, Case{23, 300}, Case{24, 230}}) {
    SCOPED_TRACE(testing::Message() << "room " << c.room);
    pc.screen.clearScreen();
    setUpSector2(game);
    auto& s = game.state;
    enterRoom(c.room);
    s.lastKey.clear();
    s.bugX = 120;  // far from the hero, out of the way
    standHeroAt(c.diskX + 2);
    const auto run = [&] {
      if (c.room == 22) sector2::runRoom22(game);
      if (c.room == 23) sector2::runRoom23(game);
      if (c.room == 24) sector2::runRoom24(game);
    };
    run();
    EXPECT_EQ(s.diskCodes, 0);
    standHeroAt(c.diskX);
    run();
    run();
    EXPECT_EQ(s.diskCodes, 1);
    EXPECT_EQ(s.score, 1000);
    EXPECT_EQ(s.diskInRoom, 0);
    s.score = 0;
    s.diskCodes = 0;
  }
}

TEST_F(Sector2Test, TheTopRightChamberLetsTheHeroOutOnlyWithFourCodes) {
  setUpSector2(game);
  auto& s = game.state;
  enterRoom(24);
  s.bugX = 240;
  standHeroAt(310);

  s.diskCodes = 3;
  s.lastKey = pc::keys::kSpace.text();
  sector2::runRoom24(game);
  EXPECT_EQ(s.sector, Sector::Two);
  EXPECT_EQ(s.score, 0);

  s.diskCodes = 4;
  s.power = 995;
  s.lastKey = pc::keys::kSpace.text();
  sector2::runRoom24(game);
  EXPECT_EQ(s.sector, Sector::Three);
  EXPECT_EQ(s.score, 9900);           // 99 bonus steps of 100 points
  EXPECT_EQ(pixel(313, 78), kBlack);  // the play area is wiped
}

// The room-22 bug's first patrol step puts back the empty block saved at set-up where the still
// bug stood, then draws it one step on: with Fast bugs nothing of the old picture is left.
TEST_F(Sector2Test, TheFirstPatrolStepErasesTheStillBug) {
  game.state.gameSpeed = 2;
  setUpSector2(game);
  enterRoom(22);
  sector2::runRoom22(game);
  EXPECT_EQ(game.state.bugX, 68);
  EXPECT_EQ(pixel(68, 184), kMagenta);
  EXPECT_EQ(pixel(76, 184), kBlack);  // the new picture's black last column
  EXPECT_EQ(pixel(77, 184), kBlack);  // the old picture's last magenta column, erased
  EXPECT_EQ(pixel(77, 193), kWhite);  // and the floor under it put back
}

// Runs sector2Loop on `keys` followed by ESC, which ends it after the next pass.
Scene runLoopOn(Game& game, const std::vector<pc::PcKey>& keys) {
  for (const pc::PcKey& key : keys) game.pc.keyboard.press(key);
  game.pc.keyboard.press(pc::keys::kEscape);
  return sector2Loop(game);
}

// SPACE on a chamber spot while walking: the frame's walking step comes before the room's SPACE
// test. At 310 the step right is refused, so he vaporizes (and room 23's bug steps in that same
// pass and once more in the ESC pass); every other step takes him off the spot.
TEST_F(Sector2Test, SpaceOnAChamberSpotWhileWalking) {
  struct Case {
    int room;
    int heroX;
    bool walkingRight;
    int roomAfter;
    int heroXAfter;
  };
  for (const Case c : {Case{22, 310, true, 23, 310}, Case{22, 310, false, 22, 308},
                       Case{23, 252, true, 23, 254}, Case{23, 252, false, 23, 250}}) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << (c.walkingRight ? " right" : " left"));
    pc.screen.clearScreen();
    setUpSector2(game);
    auto& s = game.state;
    s.quitToMenu = 0;
    enterRoom(c.room);
    if (c.room == 23) s.bugX = 300;
    standHeroAt(c.heroX);
    s.walkingRight = c.walkingRight ? 1 : 0;
    s.walkingLeft = c.walkingRight ? 0 : 1;

    EXPECT_EQ(runLoopOn(game, {pc::keys::kSpace}), Scene::Menu);
    EXPECT_EQ(s.room, c.roomAfter);
    EXPECT_EQ(s.heroX, c.heroXAfter);
    EXPECT_EQ(s.outcome, Outcome::Playing);
    if (c.room == 22 && c.roomAfter == 23) {
      EXPECT_EQ(s.bugX, 264);
    }
  }
}

TEST_F(Sector2Test, TheLoopActsOnALifeLostInTheRoomLogic) {
  struct Case {
    int lives;
    Scene next;
  };
  for (const Case c : {Case{2, Scene::RestartAfterLoss}, Case{0, Scene::GameOver}}) {
    SCOPED_TRACE(testing::Message() << "lives " << c.lives);
    pc.screen.clearScreen();
    setUpSector2(game);
    auto& s = game.state;
    s.outcome = Outcome::Playing;
    s.lives = c.lives;
    enterRoom(22);
    standHeroAt(110);  // over the first gap: room 22's check drops him in
    EXPECT_EQ(sector2Loop(game), c.next);
    EXPECT_EQ(s.lives, c.lives - 1);
    EXPECT_EQ(s.heroY, 191);
  }
}

// In-game ESC and the top-right chamber's SPACE cannot fall in one frame, so the order of their
// tests shows only with quitToMenu already set: the change of sector wins.
TEST_F(Sector2Test, TheChangeOfSectorIsTestedBeforeEsc) {
  setUpSector2(game);
  auto& s = game.state;
  enterRoom(24);
  s.bugX = 240;
  standHeroAt(310);
  s.diskCodes = 4;
  s.quitToMenu = 1;
  game.pc.keyboard.press(pc::keys::kSpace);
  EXPECT_EQ(sector2Loop(game), Scene::SetUpSector3);
  EXPECT_EQ(s.sector, Sector::Three);
}

}  // namespace
}  // namespace vexar
