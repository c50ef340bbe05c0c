/*
 * Checks the dangers of a room and the effects they set off: bug hits, falls, the chamber spot,
 * the bug's patrol, the transfer between floors and the sector exit. Each test writes positions
 * straight into the shared game state, calls the routine under test and reads back state, pixels
 * or speaker tones. A fall puts back the background captured under the hero, so drawHero runs
 * before it. Hits and falls change lives, outcome or height, so the loops over cases set these
 * again each time.
 */
#include "game/play/hazards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/pc/speaker.h"
#include "game/play/play.h"
#include "tests/kit/play_fixture.h"

namespace vexar {
namespace {

using pc::kBlack;
using pc::kWhite;

// A hero standing on the bottom floor (heroY 184, hit line 175) on a white floor, with the
// backgrounds taken from the screen as a set-up would.
struct HazardsTest : testing::PlayFixture, ::testing::Test {
  HazardsTest() {
    // The hero's nine rows at heroY 184 end at row 192, so the floor's first line at 193 lies just
    // under his feet and his background stays black.
    for (int y : {193, 194, 196, 199}) screen.drawLine(67, y, 319, y);
    s.lives = 2;
    s.heroFloorY = 184;
    s.heroY = 184;
    s.heroX = 150;
    s.bugX = 250;
    s.bugY = 184;
  }

  // The capture must come before the put, or the background would hold the hero himself and a fall
  // would leave him standing there.
  void drawHero() {
    screen.captureBlock(s.heroX, s.heroY, s.heroX + 8, s.heroY + 8, game.images.heroBackground);
    screen.putBlock(s.heroX, s.heroY, game.images.heroRightImage, pc::PutAction::Set);
  }

  // Everything but the hit line keeps its default, so a test meets only the hazards it adds
  // itself.
  RoomHazards bottomFloor() const {
    RoomHazards hazards;
    hazards.hitLineY = 175;
    return hazards;
  }
};

// The reach is uneven: a bug hits from 1 to 8 pixels right of the hero and from 1 to 9 left of
// him, and not at his own x. His heroY must also be greater than the hit line: 176 counts, 175
// does not.
TEST_F(HazardsTest, BugHitsAtTheBoundaryDistancesOnBothSides) {
  struct Case {
    int heroX;
    int heroY;
    int bugX;
    bool hit;
  };
  const Case cases[] = {
      {150, 184, 158, true},   // bug 8 to the right
      {150, 184, 159, false},  // 9 to the right
      {150, 184, 141, true},   // bug 9 to the left
      {150, 184, 140, false},  // 10 to the left
      {150, 184, 150, false},  // the same x
      {150, 176, 151, true},   // one row below the hit line
      {150, 175, 151, false},  // on the hit line
      {150, 173, 151, false},  // higher up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "heroX " << c.heroX << " heroY " << c.heroY << " bugX " << c.bugX);
    s.heroX = c.heroX;
    s.heroY = c.heroY;
    s.bugX = c.bugX;
    s.lives = 2;
    s.outcome = Outcome::Playing;
    checkRoomHazards(game, bottomFloor());
    EXPECT_EQ(s.outcome, c.hit ? Outcome::LifeLost : Outcome::Playing);
    EXPECT_EQ(s.lives, c.hit ? 1 : 2);
  }
}

// The first bug stays 100 pixels away at x 250, so the flag alone decides between the two calls.
TEST_F(HazardsTest, SecondBugIsTestedOnlyWhenTheRoomHasOne) {
  s.secondBugX = 155;  // 5 to the right: a hit if tested
  RoomHazards hazards = bottomFloor();
  checkRoomHazards(game, hazards);
  EXPECT_EQ(s.outcome, Outcome::Playing);
  hazards.secondBug = true;
  checkRoomHazards(game, hazards);
  EXPECT_EQ(s.outcome, Outcome::LifeLost);
}

// Both ends of a gap still carry the hero: {100, 117} drops him from 101 to 116 only.
TEST_F(HazardsTest, GapRangesAreOpenAndSkippedDuringAJump) {
  struct Case {
    int heroX;
    int jumpRequested;
    bool falls;
  };
  const Case cases[] = {
      {100, 0, false}, {101, 0, true},  {116, 0, true},
      {117, 0, false}, {108, 1, false},  // in the air over the gap
      {130, 0, true},                    // inside the second gap of the list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "heroX " << c.heroX << " jump " << c.jumpRequested);
    s.heroX = c.heroX;
    // A fall leaves heroY at 191, so without this the next case would start already sunk.
    s.heroY = 184;
    s.jumpRequested = c.jumpRequested;
    s.lives = 2;
    s.outcome = Outcome::Playing;
    drawHero();
    RoomHazards hazards = bottomFloor();
    hazards.gaps = {{100, 117}, {125, 140}};
    checkRoomHazards(game, hazards);
    EXPECT_EQ(s.heroY, c.falls ? 191 : 184);
    EXPECT_EQ(s.outcome, c.falls ? Outcome::LifeLost : Outcome::Playing);
  }
}

TEST_F(HazardsTest, FloorStartFallsOnlyAtFloorLevelLeftOfIt) {
  struct Case {
    int heroX;
    int heroY;
    bool falls;
  };
  const Case cases[] = {
      {120, 184, false},  // at the floor start
      {118, 184, true},   // 2 pixels short of it
      {118, 176, false},  // short of it but in the air
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "heroX " << c.heroX << " heroY " << c.heroY);
    s.heroX = c.heroX;
    s.heroY = c.heroY;
    s.jumpRequested = 1;  // the floor start does not look at the jump
    s.lives = 2;
    s.outcome = Outcome::Playing;
    drawHero();
    RoomHazards hazards = bottomFloor();
    hazards.floorStartX = 120;
    checkRoomHazards(game, hazards);
    EXPECT_EQ(s.outcome, c.falls ? Outcome::LifeLost : Outcome::Playing);
    EXPECT_EQ(s.heroY, c.falls ? c.heroY + 7 : c.heroY);
  }
}

// The same call both sets and clears jumpStop, so the flag follows the hero's present place: 1 at
// x 310 on the floor, 0 three rows higher or two pixels to the side.
TEST_F(HazardsTest, ChamberSpotSetsJumpStopOnlyAtFloorLevel) {
  RoomHazards hazards = bottomFloor();
  hazards.stopX = 310;
  s.heroX = 310;
  checkRoomHazards(game, hazards);
  EXPECT_EQ(s.jumpStop, 1);
  s.heroY = 181;  // in the air over the spot: the check clears it
  checkRoomHazards(game, hazards);
  EXPECT_EQ(s.jumpStop, 0);
  s.heroY = 184;
  s.heroX = 308;
  checkRoomHazards(game, hazards);
  EXPECT_EQ(s.jumpStop, 0);
}

// The hit does not end the check, so the gap is still tested and takes a second life: 2 lives
// become 0. That is still LifeLost, as the game is over only below 0, which the second half
// reaches from 1 life.
TEST_F(HazardsTest, BugHitAndGapFallInOneCheckCostTwoLives) {
  s.heroX = 106;
  s.bugX = 100;
  drawHero();
  RoomHazards hazards = bottomFloor();
  hazards.gaps = {{105, 132}};
  checkRoomHazards(game, hazards);
  EXPECT_EQ(s.lives, 0);
  EXPECT_EQ(s.outcome, Outcome::LifeLost);

  s.lives = 1;
  s.outcome = Outcome::Playing;
  s.heroY = 184;
  drawHero();
  checkRoomHazards(game, hazards);
  EXPECT_EQ(s.lives, -1);
  EXPECT_EQ(s.outcome, Outcome::GameOver);
}

TEST_F(HazardsTest, FallSinksTheHeroSevenRowsAndRestoresWhatWasAbove) {
  s.heroX = 108;
  // Plotted before drawHero so that it is part of the captured background and must reappear once
  // the hero has sunk.
  screen.plotPoint(110, 184, pc::kCyan);  // something under the hero's top row
  drawHero();
  fallIntoGap(game);
  EXPECT_EQ(s.heroY, 191);
  EXPECT_TRUE(shows(108, 191, game.images.heroRightImage));
  EXPECT_EQ(screen.pixel(110, 184), pc::kCyan);
  // Rows 184 to 190 are the seven he has left; row 191 is now his top row.
  EXPECT_TRUE(allOf(111, 184, 116, 190, kBlack));
}

// The bug walks one step past each limit before it turns.
TEST_F(HazardsTest, BugOvershootsEachLimitByOneStep) {
  // With step -2 from 70 and limits 70 and 99, the bug goes to 68, turns, and passes 98 to reach
  // 100 before it turns again. Standing exactly on a limit does not turn it.
  struct Case {
    int startX;
    int step;
    int left;
    int right;
    int lowest;
    int highest;
  };
  const Case cases[] = {
      {80, 1, 70, 99, 69, 100},
      {70, -2, 70, 99, 68, 100},
      {85, 2, 71, 109, 69, 111},
      {280, -1, 130, 306, 129, 307},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start " << c.startX << " step " << c.step);
    s.bugX = c.startX;
    s.bugStep = c.step;
    // The first patrol step puts this block back, so it must hold the bare floor at the starting
    // place.
    screen.captureBlock(s.bugX, s.bugY, s.bugX + 8, s.bugY + 8, game.images.bugBackground);
    int lowest = s.bugX;
    int highest = s.bugX;
    // The widest case needs 151 steps from 280 to 129 and 178 more to 307, so 400 steps take every
    // case past both limits.
    for (int i = 0; i < 400; ++i) {
      patrolBug(game, BugPatrol{c.left, c.right});
      lowest = std::min(lowest, s.bugX);
      highest = std::max(highest, s.bugX);
    }
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(highest, c.highest);
    EXPECT_EQ(s.bugLeft, c.left);
    EXPECT_EQ(s.bugRight, c.right);
    // Only the bug is left on the floor: every place it left was given back.
    EXPECT_TRUE(shows(s.bugX, s.bugY, game.images.bugImage));
    for (int x = 67; x < 319; ++x) {
      const bool underBug = x >= s.bugX && x <= s.bugX + 8;
      if (!underBug) {
        ASSERT_EQ(screen.pixel(x, 186), kBlack) << "x " << x;
      }
    }
    // Takes the bug away so that the next case captures and checks a bare floor.
    screen.putBlock(s.bugX, s.bugY, game.images.bugBackground, pc::PutAction::Set);
  }
}

TEST_F(HazardsTest, VaporizeCarriesTheHeroToTheTargetWithBlankBackgrounds) {
  s.soundEffectsOn = 1;
  s.heroX = 310;
  s.heroY = 184;
  s.heroFloorY = 134;  // the caller has made the room above current
  s.targetX = 310;
  s.targetY = 134;
  s.walkingRight = 1;
  s.lastKey = " ";
  drawHero();
  vaporizeTransfer(game);

  EXPECT_TRUE(allOf(310, 184, 317, 192, kBlack));
  EXPECT_TRUE(shows(310, 134, game.images.heroRightImage));
  EXPECT_EQ(s.heroY, 134);
  EXPECT_EQ(s.bugY, 134);
  EXPECT_EQ(s.walkingRight, 0);
  // The key becomes a string of one zero character, not an empty one; the count and character are
  // given because a literal would end at its zero.
  EXPECT_EQ(s.lastKey, std::string(1, '\0'));
  // The buffers end up 8 wide, narrower than the 9 columns drawHero captures, so this also shows
  // that the transfer has refilled them.
  for (const auto* buffer : {&game.images.heroBackground, &game.images.bugBackground,
                             &game.images.secondBugBackground}) {
    EXPECT_EQ(buffer->width(), 8);
    EXPECT_EQ(buffer->height(), 9);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 8; ++x) EXPECT_EQ(buffer->pixel(x, y), kBlack) << buffer->name();
    }
  }
  // One 400 Hz tone, then ten 300 Hz flashes.
  const auto tones = toneFrequencies();
  ASSERT_EQ(tones.size(), 11U);
  EXPECT_DOUBLE_EQ(tones.front(), pc::Speaker::speakerFrequency(400));
  EXPECT_DOUBLE_EQ(tones.back(), pc::Speaker::speakerFrequency(300));
}

// The bonus counts whole tens and drops the rest: 4995 gives 499 steps and 49900 points, while 9
// or a negative POWER gives none. POWER itself is left as it was.
TEST_F(HazardsTest, ExitPaysOneHundredPointsForEveryWholeTenPower) {
  struct Case {
    int power;
    int steps;
  };
  const Case cases[] = {{4995, 499}, {10, 1}, {9, 0}, {-100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "power " << c.power);
    // A machine of its own for each case keeps the tones and score of one case out of the next.
    PlayFixture fresh;
    fresh.s.soundEffectsOn = 1;
    fresh.s.diskCodes = 4;
    fresh.s.heroX = 310;
    fresh.s.heroY = 74;
    fresh.s.power = c.power;
    fresh.s.score = 5000;
    exitSector(fresh.game);
    EXPECT_EQ(fresh.s.score, 5000 + 100 * c.steps);
    EXPECT_EQ(fresh.s.power, c.power);
    const auto tones = fresh.toneFrequencies();
    ASSERT_EQ(tones.size(), static_cast<std::size_t>(11 + c.steps));
    if (c.steps > 0) {
      // The first 11 tones come before the bonus; then each step sounds 1 Hz higher, from 201 up
      // to 699 for 499 steps.
      EXPECT_DOUBLE_EQ(tones[11], pc::Speaker::speakerFrequency(201));
      EXPECT_DOUBLE_EQ(tones.back(), pc::Speaker::speakerFrequency(200 + c.steps));
      char shown[16] = {};
      std::snprintf(shown, sizeof shown, "%07d", 5000 + 100 * c.steps);
      EXPECT_TRUE(fresh.showsText(4, 1, shown));
    }
  }
}

// With sound off the fall, the transfer and the exit run to their end without a single tone.
TEST_F(HazardsTest, EffectsAreSilentWithSoundOff) {
  s.soundEffectsOn = 0;
  s.heroX = 108;
  drawHero();
  fallIntoGap(game);
  EXPECT_EQ(s.heroY, 191);

  s.heroX = 310;
  s.heroY = 184;
  s.heroFloorY = 134;
  s.targetX = 310;
  s.targetY = 134;
  drawHero();
  vaporizeTransfer(game);
  EXPECT_TRUE(shows(310, 134, game.images.heroRightImage));

  s.diskCodes = 4;
  s.power = 1000;
  exitSector(game);
  // The score started at 0, and POWER 1000 makes 100 steps of 100 points.
  EXPECT_EQ(s.score, 10000);
  EXPECT_TRUE(pc.speaker.timeline().empty());
}

TEST_F(HazardsTest, ExitWithThreeDiskCodesDoesNothing) {
  s.soundEffectsOn = 1;
  s.diskCodes = 3;
  s.heroX = 310;
  s.heroY = 74;
  s.power = 4000;
  drawHero();
  const auto before = screen.pixels();
  // Drawing and waiting cost game time, so an unmoved clock rules out even an effect that was
  // drawn and then wiped away.
  const int64_t before_ns = pc.clock.now_ns();
  exitSector(game);
  EXPECT_EQ(screen.pixels(), before);
  EXPECT_EQ(s.score, 0);
  EXPECT_TRUE(pc.speaker.timeline().empty());
  EXPECT_EQ(pc.clock.now_ns(), before_ns);
}

}  // namespace
}  // namespace vexar
