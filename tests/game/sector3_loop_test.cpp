// Sector 3's frame loop and its deadly fall: when the fall comes, where it ends, what it costs.
#include "game/play/play.h"
#include "game/whole_game.h"
#include "tests/kit/sector3_fixture.h"

namespace vexar::testing {
namespace {

struct Sector3Loop : Sector3Test {
  Sector3Loop() { setUpSector3(game); }

  // Puts the hero on the platform, drawn, as the floor chamber leaves him.
  void standOnPlatform(int heroX) {
    state.room = 33;
    state.heroFloorY = state.heroY = 96;
    state.heroX = heroX;
    state.diskInRoom = 1;
    screen.captureBlock(heroX, 96, heroX + 8, 104, game.images.heroBackground);
  }
  void standOnFloor(int heroX) {
    state.room = 32;
    state.heroFloorY = state.heroY = state.bugY = 174;
    state.heroX = heroX;
    state.bugStep = state.secondBugStep = state.gameSpeed;
    state.bugTurn = 0;
    state.diskInRoom = state.secondDiskInRoom = 0;
    for (auto* buffer : {&game.images.heroBackground, &game.images.bugBackground,
                         &game.images.secondBugBackground}) {
      screen.captureBlock(310, 50, 317, 58, *buffer);
    }
  }
};

// Walking right along the ledge the hero still stands at 100 and falls at 102 in the same frame.
TEST_F(Sector3Loop, WalkingOffTheLedgeFallsInTheSameFrame) {
  pressAtFrames({{1, pc::PcKey{"p"}}});
  EXPECT_EQ(sector3Loop(game), Scene::RestartAfterLoss);
  EXPECT_EQ(game.frame, 11);  // 80 to 102 in eleven 2-pixel steps
  EXPECT_EQ(state.heroX, 102);
  EXPECT_EQ(state.heroY, 118);  // level with the beam
  EXPECT_EQ(state.lives, 1);
  EXPECT_EQ(state.outcome, Outcome::LifeLost);
}

struct PlatformCase {
  pc::PcKey secondKey;  // pressed in the frame after the step off the platform
  int heroXAtFall;
};

// A step off the platform is seen by room 33 at the end of the pass; the fall comes in the next
// pass after its playerFrame, wherever the hero walks meanwhile.
TEST_F(Sector3Loop, SteppingOffThePlatformFallsInTheNextFrame) {
  for (const PlatformCase& c : {PlatformCase{"o", 279}, PlatformCase{"p", 283}}) {
    SCOPED_TRACE(c.secondKey.text());
    state.outcome = Outcome::Playing;  // as restartAfterLoss leaves it
    setUpSector3(game);
    game.frame = 0;
    standOnPlatform(279);
    pressAtFrames({{1, pc::PcKey{"p"}}, {2, c.secondKey}});
    EXPECT_EQ(sector3Loop(game), Scene::RestartAfterLoss);
    EXPECT_EQ(game.frame, 2);
    EXPECT_EQ(state.heroX, c.heroXAtFall);
    EXPECT_EQ(state.heroY, 118);
  }
}

// ESC in that next frame: the fall comes before the ESC test, so the life is lost first; ESC
// survives the restart and the restarted sector leaves for the menu in its first frame.
TEST_F(Sector3Loop, EscapeAfterSteppingOffThePlatformLosesTheLifeThenLeaves) {
  standOnPlatform(279);
  pressAtFrames({{1, pc::PcKey{"p"}}, {2, pc::PcKey{"\x1b"}}});
  EXPECT_EQ(sector3Loop(game), Scene::RestartAfterLoss);
  EXPECT_EQ(state.lives, 1);
  EXPECT_EQ(state.quitToMenu, 1);
  EXPECT_EQ(restartAfterLoss(game), Scene::SetUpSector3);
  EXPECT_EQ(setUpSector3(game), Scene::Sector3Loop);
  const int64_t framesBefore = game.frame;
  EXPECT_EQ(sector3Loop(game), Scene::Menu);
  EXPECT_EQ(game.frame, framesBefore + 1);
  EXPECT_EQ(state.lives, 1);
}

// A jump off the platform marks the fall inside playerFrame, and the loop's fall test comes
// after it in the same pass: the hero falls at the end of his jump, in its own frame.
TEST_F(Sector3Loop, JumpOffThePlatformFallsInItsOwnFrame) {
  standOnPlatform(277);
  state.walkingRight = 1;
  pressAtFrames({{1, pc::PcKey{" "}}});
  EXPECT_EQ(sector3Loop(game), Scene::RestartAfterLoss);
  EXPECT_EQ(game.frame, 1);
  EXPECT_EQ(state.heroX, 309);  // the whole jump, 32 pixels, then straight down
  EXPECT_EQ(state.heroY, 118);
}

// A walking jump that comes down on the floor chamber's spot ends there; the step right from
// 310 is refused, so the same frame's SPACE vaporizes him. On the ledge the step left takes him
// from the spot to 68 first, and nothing happens.
TEST_F(Sector3Loop, WalkingJumpEndingOnAChamberSpot) {
  standOnFloor(278);
  state.bugX = 70;
  state.secondBugX = 150;  // out of reach, turning on the spot
  state.walkingRight = 1;
  pressAtFrames({{1, pc::PcKey{" "}}, {2, pc::PcKey{"\x1b"}}});
  EXPECT_EQ(sector3Loop(game), Scene::Menu);
  EXPECT_EQ(state.room, 33);
  EXPECT_EQ(state.heroX, 277);

  setUpSector3(game);
  game.frame = 0;
  state.heroX = 100;
  screen.captureBlock(100, 64, 108, 72, game.images.heroBackground);
  state.walkingLeft = 1;
  pressAtFrames({{1, pc::PcKey{" "}}, {2, pc::PcKey{"\x1b"}}});
  EXPECT_EQ(sector3Loop(game), Scene::Menu);
  EXPECT_EQ(state.room, 31);
  EXPECT_EQ(state.heroX, 68);
}

// SPACE in the platform's chamber with four codes wins only if the hero is still at 261 when
// room 33 looks: standing there, the jump stops after its first step and the win follows; while
// walking, the jump stops on the spot too, but the same frame's walking step moves him 2 pixels
// on before the test.
TEST_F(Sector3Loop, WalkingThroughThePlatformChamberDoesNotWin) {
  struct Case {
    int walkingLeft, walkingRight;
    Scene next;
    int sector, heroX;
  };
  for (const Case c : {Case{0, 0, Scene::Ending, 4, 261}, Case{1, 0, Scene::Menu, 3, 259},
                       Case{0, 1, Scene::Menu, 3, 263}}) {
    SCOPED_TRACE(::testing::Message() << "left " << c.walkingLeft << " right " << c.walkingRight);
    setUpSector3(game);
    game.frame = 0;
    standOnPlatform(261);
    state.diskInRoom = 0;
    state.diskCodes = 4;
    state.walkingLeft = c.walkingLeft;
    state.walkingRight = c.walkingRight;
    pressAtFrames({{1, pc::PcKey{" "}}, {2, pc::PcKey{"\x1b"}}});
    EXPECT_EQ(sector3Loop(game), c.next);
    EXPECT_EQ(static_cast<int>(state.sector), c.sector);
    EXPECT_EQ(state.heroX, c.heroX);
    EXPECT_EQ(state.fallPending, 0);
  }
}

}  // namespace
}  // namespace vexar::testing
