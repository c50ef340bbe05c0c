/*
 * Checks what happens between the loss of a life and the next scene, on a fixture that supplies
 * the game state, screen, keyboard and clock. loseLife lowers the count and records an outcome,
 * sceneAfterLostLife turns that outcome into a scene, and restartAfterLoss or gameOver then clears
 * the screen and sets the outcome back to Playing. The tests set the shared state directly, so
 * each stage can be run without the one before it.
 */
#include <gtest/gtest.h>

#include "game/play/play.h"
#include "game/whole_game.h"
#include "tests/kit/play_fixture.h"

namespace vexar {
namespace {

using pc::kBlack;

struct LifeTest : testing::PlayFixture, ::testing::Test {
  LifeTest() {
    s.heroX = 150;
    s.heroY = 177;  // in the air
    screen.putBlock(150, 177, game.images.heroRightImage, pc::PutAction::Set);
  }

  // Draws both spare-life icons, at the places where newGame puts them. Tests call it themselves
  // because the fixture's constructor draws only the hero.
  void drawIcons() {
    screen.putBlock(40, 70, game.images.heroRightImage, pc::PutAction::Set);
    screen.putBlock(5, 70, game.images.heroRightImage, pc::PutAction::Set);
  }
};

TEST_F(LifeTest, LoseLifeCountsDownAndSetsTheOutcome) {
  struct Case {
    int lives;
    int outcome;
    int livesAfter;
    int outcomeAfter;
  };
  const Case cases[] = {
      {2, 0, 1, 1},   {1, 0, 0, 1},
      {0, 0, -1, 2},  {0, 1, -1, 2},  // a second loss in the frame with no spare life left
      {-1, 2, -2, 2},                 // a game over stays one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lives " << c.lives << " outcome " << c.outcome);
    s.lives = c.lives;
    s.outcome = static_cast<Outcome>(c.outcome);
    loseLife(game);
    EXPECT_EQ(s.lives, c.livesAfter);
    EXPECT_EQ(static_cast<int>(s.outcome), c.outcomeAfter);
  }
}

TEST_F(LifeTest, FlashLeavesTheHeroAsBeforeWhereHeIs) {
  s.soundEffectsOn = 1;
  s.lives = 2;
  // The whole screen is kept, so a single pixel left behind by the flash, on the hero or around
  // him, fails the comparison.
  const auto before = screen.pixels();
  const int64_t start_ns = pc.clock.now_ns();
  loseLife(game);
  EXPECT_EQ(screen.pixels(), before);
  EXPECT_EQ(s.heroX, 150);
  EXPECT_EQ(s.heroY, 177);
  EXPECT_EQ(toneFrequencies().size(), 50U);

  // Silent with sound off, and visible for about 0.6 s of game time either way.
  PlayFixture silent;
  silent.s.heroX = 150;
  silent.s.heroY = 184;
  silent.s.lives = 1;
  const int64_t silentStart_ns = silent.pc.clock.now_ns();
  loseLife(silent.game);
  EXPECT_TRUE(silent.pc.speaker.timeline().empty());
  const double silent_s = static_cast<double>(silent.pc.clock.now_ns() - silentStart_ns) * 1e-9;
  EXPECT_NEAR(silent_s, 0.6, 0.15);
  EXPECT_GE(pc.clock.now_ns() - start_ns, silent.pc.clock.now_ns() - silentStart_ns);
}

TEST_F(LifeTest, RestartRemovesTheIconsOfTheLivesUsedAndRestartsTheSector) {
  struct Case {
    int lives;
    int sector;
    bool firstIcon;
    bool secondIcon;
    Scene next;
  };
  // Lives are counted after the loss: with 1 left the icon at x 5 stays and the one at x 40 goes,
  // with 0 left both are gone.
  const Case cases[] = {
      {1, 1, true, false, Scene::SetUpSector1},
      {0, 2, false, false, Scene::SetUpSector2},
      {0, 3, false, false, Scene::SetUpSector3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lives " << c.lives << " sector " << c.sector);
    // Drawn again for each case, because the restart of the case before has erased icons.
    drawIcons();
    s.lives = c.lives;
    s.sector = static_cast<Sector>(c.sector);
    s.outcome = Outcome::LifeLost;
    s.quitToMenu = 1;
    EXPECT_EQ(restartAfterLoss(game), c.next);
    EXPECT_EQ(s.outcome, Outcome::Playing);
    EXPECT_EQ(s.quitToMenu, 1);  // an ESC of the same frame still leaves in the next one
    EXPECT_EQ(shows(5, 70, game.images.heroRightImage), c.firstIcon);
    // Together with the check above, this demands a whole icon or a fully black cell, so a
    // half-erased icon fails.
    EXPECT_EQ(allOf(5, 70, 15, 80, kBlack), !c.firstIcon);
    EXPECT_EQ(shows(40, 70, game.images.heroRightImage), c.secondIcon);
    EXPECT_EQ(allOf(40, 70, 50, 80, kBlack), !c.secondIcon);
    EXPECT_TRUE(allOf(67, 43, 319, 199, kBlack));  // the play area is wiped
  }
}

// Two lives lost in one frame from two spare lives leave none: both icons go at once.
TEST_F(LifeTest, RestartAfterTwoLossesInOneFrameRemovesBothIcons) {
  drawIcons();
  s.lives = 2;
  loseLife(game);
  loseLife(game);
  // The count goes 2, 1, 0 and never below zero, so the outcome is still LifeLost and a single
  // restart has to account for both losses.
  ASSERT_EQ(s.lives, 0);
  ASSERT_EQ(s.outcome, Outcome::LifeLost);
  s.sector = Sector::One;
  restartAfterLoss(game);
  EXPECT_TRUE(allOf(5, 70, 15, 80, kBlack));
  EXPECT_TRUE(allOf(40, 70, 50, 80, kBlack));
}

TEST_F(LifeTest, GameOverPausesForSixHundredPollsSwallowingKeys) {
  s.outcome = Outcome::GameOver;
  for (const pc::PcKey key : {pc::PcKey{"p"}, pc::PcKey{" "}, pc::keys::kEnter})
    pc.keyboard.press(key);
  const int64_t start_ns = pc.clock.now_ns();
  EXPECT_EQ(gameOver(game), Scene::Menu);
  EXPECT_EQ(s.outcome, Outcome::Playing);
  EXPECT_EQ(pc.keyboard.waiting(), 0U);
  EXPECT_EQ(s.lastKey, "");
  // A lower bound only, since drawing and other work may add to the time of the 600 polls.
  EXPECT_GE(pc.clock.now_ns() - start_ns, 600 * pc.clock.costs().keyPoll_ns);
  EXPECT_TRUE(allOf(0, 43, 59, 199, kBlack));
  EXPECT_TRUE(allOf(67, 43, 319, 199, kBlack));
}

TEST_F(LifeTest, SceneAfterALostLifeFollowsTheOutcome) {
  struct Case {
    int outcome;
    // Empty means that play goes on in the current scene.
    std::optional<Scene> next;
  };
  for (const Case& c :
       {Case{0, std::nullopt}, Case{1, Scene::RestartAfterLoss}, Case{2, Scene::GameOver}}) {
    s.outcome = static_cast<Outcome>(c.outcome);
    EXPECT_EQ(sceneAfterLostLife(game), c.next) << "outcome " << c.outcome;
  }
}

}  // namespace
}  // namespace vexar
