#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/pc/keyboard.h"
#include "game/pc/speaker.h"
#include "game/play/play.h"
#include "game/whole_game.h"
#include "tests/kit/play_fixture.h"

namespace vexar {
namespace {

namespace keys = pc::keys;

// Sector 1 as set up for play, with the hero moved where a test wants him.
struct PlayerTest : testing::PlayFixture, ::testing::Test, pc::ClockListener {
  PlayerTest() {
    s.lives = 2;
    setUpSector1(game);
    pc.clock.setListener(this);
  }
  ~PlayerTest() override { pc.clock.setListener(nullptr); }

  // Every platform call: where the hero is drawn.
  void onCheckpoint() override {
    lowestHeroY = std::min(lowestHeroY, s.heroY);
    if (heroXs.empty() || heroXs.back() != s.heroX) heroXs.push_back(s.heroX);
  }

  // Stands the hero at x on the current floor, drawn as a walking step would leave him.
  void standHeroAt(int x) {
    screen.putBlock(s.heroX, s.heroFloorY, game.images.heroBackground, pc::PutAction::Set);
    s.heroX = x;
    s.heroY = s.heroFloorY;
    screen.captureBlock(x, s.heroY, x + 8, s.heroY + 8, game.images.heroBackground);
    screen.putBlock(x, s.heroY, game.images.heroRightImage, pc::PutAction::Set);
  }

  // Makes room 2 (the middle floor) current, as the vaporize from room 1 does.
  void enterRoom2() {
    s.room = 2;
    s.heroFloorY = 134;
    s.bugX = 85;
    s.bugY = 134;
    s.bugStep = +1;
    screen.captureBlock(310, 50, 317, 58, game.images.bugBackground);
    s.heroY = 134;
    s.heroX = 310;
    screen.captureBlock(310, 50, 317, 58, game.images.heroBackground);
  }

  void frameWithKey(const std::string& key) {
    if (!key.empty()) pc.keyboard.press(pc::PcKey::of(key));
    playerFrame(game);
  }

  int lowestHeroY = 1000;
  std::vector<int> heroXs;
};

TEST_F(PlayerTest, EachKeySetsItsRequestsAndTheFrameStepsAndDrains) {
  struct Case {
    std::string key;
    int heroX;
    int walkingLeft;
    int walkingRight;
    int drained;
    int quitToMenu;
  };
  const Case cases[] = {
      {"p", 152, 0, 1, 16, 0},
      {"P", 152, 0, 1, 16, 0},
      {"o", 148, 1, 0, 16, 0},
      {"O", 148, 1, 0, 16, 0},
      {"q", 148, 0, 0, 8, 0},
      {"Q", 148, 0, 0, 8, 0},
      {"w", 152, 0, 0, 8, 0},
      {"W", 152, 0, 0, 8, 0},
      {"", 150, 0, 0, 8, 0},
      {"x", 150, 0, 0, 8, 0},
      {keys::kCursorDown.text(), 150, 0, 0, 8, 0},  // code 0 + "P": not a P
      {keys::kCursorUp.text(), 150, 0, 0, 8, 0},
      {keys::kEscape.text(), 150, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key code " << (c.key.empty() ? -1 : int(c.key.back())));
    standHeroAt(150);
    s.walkingLeft = s.walkingRight = s.stepLeftPending = s.stepRightPending = 0;
    s.quitToMenu = 0;
    const int powerBefore = s.power;
    frameWithKey(c.key);
    EXPECT_EQ(s.lastKey, c.key);
    EXPECT_EQ(s.heroX, c.heroX);
    EXPECT_EQ(s.walkingLeft, c.walkingLeft);
    EXPECT_EQ(s.walkingRight, c.walkingRight);
    EXPECT_EQ(s.stepLeftPending + s.stepRightPending, 0);
    EXPECT_EQ(powerBefore - s.power, c.drained);
    EXPECT_EQ(s.quitToMenu, c.quitToMenu);
  }
}

TEST_F(PlayerTest, EscWhileWalkingNeitherMovesNorDrains) {
  standHeroAt(150);
  frameWithKey("p");
  ASSERT_EQ(s.heroX, 152);
  const int power = s.power;
  const int64_t frame = game.frame;
  frameWithKey(keys::kEscape.text());
  EXPECT_EQ(game.frame, frame + 1);
  EXPECT_EQ(s.heroX, 152);
  EXPECT_EQ(s.power, power);
  EXPECT_EQ(s.walkingRight, 1);
}

TEST_F(PlayerTest, OneKeyIsTakenPerFrame) {
  standHeroAt(150);
  pc.keyboard.press("w");
  pc.keyboard.press("w");
  playerFrame(game);
  EXPECT_EQ(s.heroX, 152);
  EXPECT_EQ(pc.keyboard.waiting(), 1U);
  playerFrame(game);
  EXPECT_EQ(s.heroX, 154);
}

// A step refused at the edge stays pending and is taken in the first frame it is allowed, where
// it cancels that frame's walking step.
TEST_F(PlayerTest, RefusedStepAtTheEdgeStaysPending) {
  struct Frame {
    std::string key;
    int heroX;
    int stepRightPending;
  };
  const Frame frames[] = {{"w", 310, 1}, {"o", 308, 1}, {"", 308, 0}, {"", 306, 0}};
  standHeroAt(310);
  for (const Frame& f : frames) {
    frameWithKey(f.key);
    EXPECT_EQ(s.heroX, f.heroX) << "key '" << f.key << "'";
    EXPECT_EQ(s.stepRightPending, f.stepRightPending) << "key '" << f.key << "'";
  }
  standHeroAt(68);
  frameWithKey("q");
  EXPECT_EQ(s.heroX, 68);
  EXPECT_EQ(s.stepLeftPending, 1);
}

TEST_F(PlayerTest, JumpOnTheSpotRisesElevenPixelsAndRunsSeventeenBugSteps) {
  standHeroAt(150);
  const int bugX = s.bugX;
  heroXs.clear();
  frameWithKey(keys::kSpace.text());
  EXPECT_EQ(lowestHeroY, 184 - 11);
  EXPECT_EQ(heroXs, std::vector<int>{150});
  EXPECT_EQ(s.heroY, 184);
  EXPECT_EQ(s.bugX, bugX - 17);  // Slow: one pixel a jump step
  EXPECT_EQ(s.jumpRequested, 0);
  EXPECT_EQ(s.jumpDx, 0);
  EXPECT_TRUE(shows(150, 184, game.images.heroRightImage));
}

// Each jump step sounds 100 Hz plus 20 Hz per pixel above the floor, only with sound on.
TEST_F(PlayerTest, JumpToneFollowsTheHeightOnlyWithSoundOn) {
  standHeroAt(150);
  s.soundEffectsOn = 0;
  frameWithKey(keys::kSpace.text());
  EXPECT_TRUE(pc.speaker.timeline().empty());

  s.soundEffectsOn = 1;
  frameWithKey(keys::kSpace.text());
  std::vector<double> wanted;
  for (int height : {0, 3, 6, 8, 10, 11, 11, 11, 11, 11, 10, 8, 6, 3, 0, 0, 0}) {
    wanted.push_back(pc::Speaker::speakerFrequency(100 + 20 * height));
  }
  EXPECT_EQ(toneFrequencies(), wanted);
}

TEST_F(PlayerTest, WalkingJumpsStopAtTheEdgesAndStopTheWalk) {
  struct Case {
    int room;
    int startX;
    int walkingLeft;
    int walkingRight;
    int endX;
  };
  // Rooms whose bug and chamber are far from that end of the floor, so the jumps run all 17 steps.
  for (const Case& c : {Case{1, 80, 1, 0, 68}, Case{2, 300, 0, 1, 310}}) {
    SCOPED_TRACE(::testing::Message() << "from " << c.startX);
    if (c.room == 2) enterRoom2();
    standHeroAt(c.startX);
    s.walkingLeft = c.walkingLeft;
    s.walkingRight = c.walkingRight;
    const int bugX = s.bugX;
    const int power = s.power;
    frameWithKey(keys::kSpace.text());
    EXPECT_EQ(s.heroX, c.endX);
    EXPECT_EQ(s.heroY, s.heroFloorY);
    EXPECT_EQ(s.walkingLeft + s.walkingRight, 0);
    EXPECT_EQ(std::abs(s.bugX - bugX), 17);
    EXPECT_EQ(power - s.power, 8);  // the walk ended with the jump
    EXPECT_EQ(s.outcome, Outcome::Playing);
  }
}

TEST_F(PlayerTest, JumpEndsOnTheChamberSpot) {
  // On the spot: after the first step, which moves neither way, with the walking flag kept.
  standHeroAt(310);
  s.walkingRight = 1;
  int bugX = s.bugX;
  frameWithKey(keys::kSpace.text());
  EXPECT_EQ(s.bugX, bugX - 1);
  EXPECT_EQ(s.walkingRight, 1);
  EXPECT_EQ(s.jumpRequested, 0);
  EXPECT_EQ(s.jumpStop, 0);
  EXPECT_EQ(s.lastKey, keys::kSpace.text());

  // Landing there from a walking jump: at the first step back at floor level on the spot.
  standHeroAt(300);
  s.walkingRight = 1;
  bugX = s.bugX;
  frameWithKey(keys::kSpace.text());
  EXPECT_EQ(s.heroX, 310);
  EXPECT_EQ(s.heroY, 184);
  EXPECT_EQ(s.bugX, bugX - 15);  // steps 0 to 14
  EXPECT_EQ(s.walkingRight, 1);
}

TEST_F(PlayerTest, HitDuringAJumpEndsItWithoutStepOrDrain) {
  standHeroAt(200);
  // The bug walks left into reach at the second jump step: 8 pixels right of the hero at 202,
  // who is only 3 pixels up.
  s.bugX = 212;
  s.bugStep = -1;
  s.walkingRight = 1;
  const int power = s.power;
  frameWithKey(keys::kSpace.text());
  EXPECT_EQ(s.outcome, Outcome::LifeLost);
  EXPECT_EQ(s.lives, 1);
  EXPECT_EQ(s.heroX, 202);
  EXPECT_EQ(s.heroY, 181);  // left in the air where the hit came
  EXPECT_EQ(s.power, power);
  EXPECT_EQ(s.walkingRight, 1);
}

}  // namespace
}  // namespace vexar
