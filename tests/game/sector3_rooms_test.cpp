// Sector 3's rooms: the open ends of the ledge and the platform, the two floor bugs, the floor's
// check, the disk codes, the transfers and the win.
#include <set>

#include "game/play/play.h"
#include "game/whole_game.h"
#include "tests/kit/sector3_fixture.h"

namespace vexar::testing {
namespace {

using sector3::kFloorBugs;

struct Sector3Rooms : Sector3Test {
  Sector3Rooms() { setUpSector3(game); }

  // The state as enterRoom32 leaves it, without the transfer's animation.
  void standOnFloor(int heroX) {
    state.room = 32;
    state.heroFloorY = state.heroY = state.bugY = 174;
    state.heroX = heroX;
    state.bugX = 70;
    state.secondBugX = 290;
    state.bugStep = state.secondBugStep = state.gameSpeed;
    state.bugTurn = 0;
    state.diskInRoom = state.secondDiskInRoom = 1;
    // The transfer leaves blank blocks under both bugs.
    screen.captureBlock(310, 50, 317, 58, game.images.bugBackground);
    screen.captureBlock(310, 50, 317, 58, game.images.secondBugBackground);
  }
  void standOnPlatform(int heroX) {
    state.room = 33;
    state.heroFloorY = state.heroY = 96;
    state.heroX = heroX;
    state.diskInRoom = 1;
  }
};

// The ledge ends at x 100 and the platform spans x 253-280; past an end the fall is marked,
// and the chamber spot at floor level stops a jump.
TEST_F(Sector3Rooms, EdgeChecksMarkTheFallAndTheChamberSpot) {
  struct Case {
    int room;
    int heroX;
    int heightAboveFloor;
    int fallPending;
    int jumpStop;
  };
  const Case cases[] = {
      {31, 100, 0, 0, 0}, {31, 102, 0, 1, 0},  {31, 68, 0, 0, 0},  {31, 70, 0, 0, 1},
      {31, 70, 3, 0, 0},  {31, 110, 8, 1, 0},  {33, 279, 0, 0, 0}, {33, 280, 0, 0, 0},
      {33, 281, 0, 1, 0}, {33, 253, 0, 0, 0},  {33, 251, 0, 1, 0}, {33, 261, 0, 0, 1},
      {33, 261, 6, 0, 0}, {33, 285, 11, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "room " << c.room << " x " << c.heroX << " up " << c.heightAboveFloor);
    state.room = c.room;
    state.heroFloorY = c.room == 31 ? 64 : 96;
    state.heroX = c.heroX;
    state.heroY = state.heroFloorY - c.heightAboveFloor;
    state.fallPending = 0;
    state.jumpStop = 1;  // each check starts by clearing it
    sector3JumpStep(game);
    EXPECT_EQ(state.fallPending, c.fallPending);
    EXPECT_EQ(state.jumpStop, c.jumpStop);
  }
}

// Each floor bug moves every second call by twice its step and goes one move past a limit
// before it turns: the first patrols 70-94 at both speeds, the second 268-308 at Slow and
// 266-310 at Fast.
TEST_F(Sector3Rooms, FloorBugsTakeTurnsAndPatrolTheirStretches) {
  struct Case {
    int gameSpeed;
    int firstLow, firstHigh, secondLow, secondHigh;
  };
  for (const Case c : {Case{1, 70, 94, 268, 308}, Case{2, 70, 94, 266, 310}}) {
    SCOPED_TRACE(c.gameSpeed);
    state.gameSpeed = c.gameSpeed;
    standOnFloor(90);
    std::set<int> firstXs = {state.bugX};
    std::set<int> secondXs = {state.secondBugX};
    for (int call = 0; call < 200; ++call) {
      const int firstBefore = state.bugX;
      const int secondBefore = state.secondBugX;
      state.bugY = 0;  // the bugs keep to the floor whatever bugY says
      sector3::moveFloorBugs(game);
      const bool firstMoved = call % 2 == 0;
      EXPECT_EQ(state.bugX != firstBefore, firstMoved) << call;
      EXPECT_EQ(state.secondBugX != secondBefore, !firstMoved) << call;
      const int moved = firstMoved ? state.bugX - firstBefore : state.secondBugX - secondBefore;
      EXPECT_EQ(std::abs(moved), 2 * c.gameSpeed);
      firstXs.insert(state.bugX);
      secondXs.insert(state.secondBugX);
    }
    EXPECT_EQ(*firstXs.begin(), c.firstLow);
    EXPECT_EQ(*firstXs.rbegin(), c.firstHigh);
    EXPECT_EQ(*secondXs.begin(), c.secondLow);
    EXPECT_EQ(*secondXs.rbegin(), c.secondHigh);
    // Each bug is drawn where it stands, on the floor, and the other one is untouched.
    EXPECT_EQ(picture(screen, state.bugX, 174, 9, 9), kBug);
    EXPECT_EQ(picture(screen, state.secondBugX, 174, 9, 9), kBug);
  }
}

// A hero who stays where he lands (x 90) is hit once the first bug stands at 82, checked before
// the bug moves in the room's routine.
TEST_F(Sector3Rooms, HeroStayingAtTheLandingPlaceIsHitWhenTheFirstBugReaches82) {
  standOnFloor(90);
  int bugXAtHit = -1;
  for (int frame = 0; frame < 40 && state.outcome == Outcome::Playing; ++frame) {
    bugXAtHit = state.bugX;
    sector3::runRoom32(game);
  }
  EXPECT_EQ(state.outcome, Outcome::LifeLost);
  EXPECT_EQ(bugXAtHit, 82);
  EXPECT_EQ(state.lives, 1);
}

// In a jump step the bug moves before the check, so a bug stepping into reach hits at once; the
// room's routine checks first and sees it only in the next frame.
TEST_F(Sector3Rooms, JumpStepMovesTheBugBeforeTheCheck) {
  standOnFloor(90);
  state.bugX = 80;  // its next move takes it to 82
  sector3::runRoom32(game);
  EXPECT_EQ(state.bugX, 82);
  EXPECT_EQ(state.outcome, Outcome::Playing);

  standOnFloor(90);
  state.bugX = 80;
  state.jumpRequested = 1;
  sector3JumpStep(game);
  EXPECT_EQ(state.bugX, 82);
  EXPECT_EQ(state.outcome, Outcome::LifeLost);
}

// The second bug is checked like the first: with the hero in the floor chamber (x 310) a bug at
// exactly 310 does not hit him, one anywhere from 301 to 309 does.
TEST_F(Sector3Rooms, SecondBugHitsTheHeroInTheChamberOnlyWhenNotLevelWithHim) {
  for (int secondBugX = 299; secondBugX <= 310; ++secondBugX) {
    SCOPED_TRACE(secondBugX);
    standOnFloor(310);
    state.lives = 2;
    state.outcome = Outcome::Playing;
    state.secondBugX = secondBugX;
    sector3::checkRoom32(game);
    EXPECT_EQ(state.outcome,
              secondBugX >= 301 && secondBugX <= 309 ? Outcome::LifeLost : Outcome::Playing);
    EXPECT_EQ(state.jumpStop, 1);  // the chamber spot
  }
}

// The gaps are open ranges of heroX, tested only while the hero is not jumping.
TEST_F(Sector3Rooms, FloorGapsSwallowAStandingHeroInsideTheirRanges) {
  struct Case {
    int heroX;
    int jumpRequested;
    bool falls;
  };
  const Case cases[] = {{104, 0, false}, {106, 0, true},  {132, 0, false}, {130, 0, true},
                        {146, 0, true},  {186, 0, true},  {212, 0, false}, {236, 0, true},
                        {262, 0, false}, {182, 0, false}, {120, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heroX);
    standOnFloor(c.heroX);
    state.lives = 2;
    state.outcome = Outcome::Playing;
    state.bugX = state.secondBugX = c.heroX;  // level with him: no hit
    state.jumpRequested = c.jumpRequested;
    sector3::checkRoom32(game);
    EXPECT_EQ(state.outcome, c.falls ? Outcome::LifeLost : Outcome::Playing);
    EXPECT_EQ(state.heroY, c.falls ? 181 : 174);
  }
}

// Each disk code is taken once, only by a hero standing exactly on it, for 1000 points.
TEST_F(Sector3Rooms, DiskCodesAreCollectedOnceWhereTheyLie) {
  struct Case {
    int room;
    int heroX;
    int GameState::*flag;
  };
  const Case cases[] = {{31, 90, &GameState::diskInRoom},
                        {32, 98, &GameState::diskInRoom},
                        {32, 280, &GameState::secondDiskInRoom},
                        {33, 271, &GameState::diskInRoom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "room " << c.room << " x " << c.heroX);
    setUpSector3(game);
    if (c.room == 32) standOnFloor(c.heroX);
    if (c.room == 33) standOnPlatform(c.heroX);
    state.heroX = c.heroX;
    state.bugX = state.secondBugX = 200;  // out of reach
    const int32_t scoreBefore = state.score;
    const auto run = [&] {
      if (c.room == 31) sector3::runRoom31(game);
      if (c.room == 32) sector3::runRoom32(game);
      if (c.room == 33) sector3::runRoom33(game);
    };
    state.heroX = c.heroX - 2;
    run();
    EXPECT_EQ(state.diskCodes, 0);
    state.heroX = c.heroX;
    run();
    run();
    EXPECT_EQ(state.diskCodes, 1);
    EXPECT_EQ(state.*c.flag, 0);
    EXPECT_EQ(state.score, scoreBefore + 1000);
  }
}

// SPACE in the ledge chamber carries the hero to his landing place on the floor, not into the
// floor's chamber; the floor's bugs start from their places moving right, the first one first.
TEST_F(Sector3Rooms, LedgeChamberSendsTheHeroToX90OnTheFloor) {
  state.gameSpeed = 2;
  state.heroX = 70;
  state.lastKey = " ";
  state.walkingLeft = 1;
  state.bugTurn = 1;
  sector3::runRoom31(game);
  EXPECT_EQ(state.room, 32);
  EXPECT_EQ(state.heroX, 90);
  EXPECT_EQ(state.heroFloorY, 174);
  EXPECT_EQ(state.heroY, 64);  // the floor's routine, next in the pass, puts him on the floor
  EXPECT_EQ(state.bugX, 70);
  EXPECT_EQ(state.secondBugX, 290);
  EXPECT_EQ(state.bugStep, 2);
  EXPECT_EQ(state.secondBugStep, 2);
  EXPECT_EQ(state.bugTurn, 0);
  EXPECT_EQ(state.walkingLeft, 0);
  EXPECT_EQ(state.lastKey, std::string(1, '\0'));
  EXPECT_EQ(picture(screen, 90, 174, 8, 9), kHeroRight);
  EXPECT_EQ(countColour(screen, 70, 64, 77, 72, pc::kCyan), 0);  // gone from the ledge

  // The same pass's floor routine does not vaporize again, and moves the first bug only.
  sector3::runRoom32(game);
  EXPECT_EQ(state.room, 32);
  EXPECT_EQ(state.heroY, 174);
  EXPECT_EQ(state.bugX, 74);
  EXPECT_EQ(state.secondBugX, 290);
}

TEST_F(Sector3Rooms, FloorChamberSendsTheHeroToX277OnThePlatform) {
  standOnFloor(310);
  state.bugX = 70;
  state.lastKey = " ";
  state.walkingRight = 1;
  sector3::runRoom32(game);
  EXPECT_EQ(state.room, 33);
  EXPECT_EQ(state.heroX, 277);
  EXPECT_EQ(state.heroFloorY, 96);
  EXPECT_EQ(state.diskInRoom, 1);
  EXPECT_EQ(state.walkingRight, 0);
  EXPECT_EQ(picture(screen, 277, 96, 8, 9), kHeroRight);
  sector3::runRoom33(game);
  EXPECT_EQ(state.fallPending, 0);  // 277 is on the platform
}

// The win needs SPACE with the hero exactly at 261 and all four disk codes.
TEST_F(Sector3Rooms, PlatformChamberWinsOnlyWithFourCodesAtX261) {
  struct Case {
    int heroX;
    int diskCodes;
    std::string key;
    bool wins;
  };
  const Case cases[] = {
      {261, 4, " ", true}, {261, 3, " ", false}, {263, 4, " ", false}, {261, 4, "p", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.heroX << " " << c.diskCodes << " '" << c.key << "'");
    setUpSector3(game);
    standOnPlatform(c.heroX);
    state.diskInRoom = 0;
    state.diskCodes = c.diskCodes;
    state.lastKey = c.key;
    state.walkingLeft = 1;
    state.power = 1234;
    state.score = 5000;
    sector3::runRoom33(game);
    EXPECT_EQ(state.sector, c.wins ? Sector::ControlCentre : Sector::Three);
    // The exit pays 100 points for each whole 10 POWER left.
    EXPECT_EQ(state.score, c.wins ? 5000 + 12300 : 5000);
    EXPECT_EQ(state.walkingLeft, c.wins ? 0 : 1);
  }
}

}  // namespace
}  // namespace vexar::testing
