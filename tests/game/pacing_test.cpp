// The pace of the game in game time, on the game's own cost table: every figure the feel of the
// game rests on, measured through the real routines of a started game (real pictures, real
// screens). The clock is virtual, so each figure is exact and the same on every machine; each is
// held within a quarter of its target and printed, so the table in docs/PERFORMANCE.md can be
// read off a test run:
//   build/NAME/tests/vexar_game_tests --gtest_filter='Pacing*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/frontend/frontend.h"
#include "game/pc/keyboard.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/pc/wipes.h"
#include "game/play/hazards.h"
#include "game/play/play.h"
#include "game/sector3/sector3.h"
#include "game/whole_game.h"
#include "tests/kit/watched_game.h"

namespace vexar {
namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::Speaker;

double seconds(int64_t ns) { return static_cast<double>(ns) * 1e-9; }

// Prints the figure, records it in the test's XML report and holds it within 25 % of `target_s`.
void expectNearTarget(const std::string& what, double measured_s, double target_s) {
  std::printf("[ pacing   ] %-44s %9.1f ms  (target %.0f ms, %+.0f %%)\n", what.c_str(),
              measured_s * 1e3, target_s * 1e3, (measured_s / target_s - 1.0) * 100.0);
  ::testing::Test::RecordProperty(what + " (ms)", std::to_string(measured_s * 1e3));
  EXPECT_GE(measured_s, 0.75 * target_s) << what;
  EXPECT_LE(measured_s, 1.25 * target_s) << what;
}

// Game time spent by `action`.
double timeOf(pc::Pc& pc, const std::function<void()>& action) {
  const int64_t start_ns = pc.clock.now_ns();
  action();
  return seconds(pc.clock.now_ns() - start_ns);
}

// A started game whose scenes run watched at every checkpoint (watched_game.h).
struct Pacing : testing::WatchedGame {
  GameState& s = game.state;

  // A new game in sector 1, set up and about to run its loop, sound effects off.
  void startSector1() {
    startGame();
    s.soundEffectsOn = 0;
    ASSERT_EQ(newGame(game), Scene::SetUpSector1);
    ASSERT_EQ(setUpSector1(game), Scene::Sector1Loop);
  }

  // Runs sector 1's loop for `frames` passes, typing `keys[n]` just before pass n reads its key,
  // and returns the game time at which each pass began (element 0 for pass 1) and the time at
  // which the pass after the last began.
  std::vector<int64_t> passStarts(int frames, std::vector<std::pair<int64_t, pc::PcKey>> keys) {
    std::vector<int64_t> starts_ns;
    const int64_t firstFrame = game.frame + 1;
    watch = [&] {
      const int64_t pass = game.frame - firstFrame + 1;  // the pass now running
      if (pass < 1 || pass <= static_cast<int64_t>(starts_ns.size())) return;
      // The first checkpoint of a pass is its key read: nothing of the pass has cost time yet.
      starts_ns.push_back(pc.clock.now_ns());
      for (const auto& [atPass, key] : keys) {
        if (atPass == pass) pc.keyboard.press(key);
      }
      if (pass == frames + 1) throw pc::RunStopped{};
    };
    EXPECT_FALSE(run(sector1Loop).has_value()) << "the loop left sector 1 early";
    return starts_ns;
  }
};

// Sector 1, standing: a pass is the key poll, the loop's logic and the room-1 bug's patrol step.
TEST_F(Pacing, StandingPlayFrame) {
  startSector1();
  const auto starts_ns = passStarts(12, {});
  ASSERT_EQ(starts_ns.size(), 13U);
  // Every pass alike from the second on (the first one's bug puts back the set-up's taller block;
  // the first POWER stripe goes magenta only in pass 26).
  for (std::size_t pass = 3; pass < starts_ns.size(); ++pass) {
    EXPECT_EQ(starts_ns[pass] - starts_ns[pass - 1], starts_ns[2] - starts_ns[1]) << pass;
  }
  EXPECT_EQ(s.heroX, 80);
  EXPECT_EQ(s.bugX, 268);
  expectNearTarget("sector-1 frame, hero standing", seconds(starts_ns[2] - starts_ns[1]), 0.040);
}

// Walking right from x 80 over the floor before the gap: the hero's step on top of the bug's.
TEST_F(Pacing, WalkingPlayFrame) {
  startSector1();
  const auto starts_ns = passStarts(9, {{1, pc::PcKey{"p"}}});
  ASSERT_EQ(starts_ns.size(), 10U);
  EXPECT_EQ(s.heroX, 98);
  EXPECT_EQ(s.outcome, Outcome::Playing);
  for (std::size_t pass = 3; pass < starts_ns.size(); ++pass) {
    EXPECT_EQ(starts_ns[pass] - starts_ns[pass - 1], starts_ns[2] - starts_ns[1]) << pass;
  }
  const double frame_s = seconds(starts_ns[2] - starts_ns[1]);
  std::printf("[ pacing   ] hero walking speed %.1f px/s\n", 2.0 / frame_s);
  expectNearTarget("sector-1 frame, hero walking", frame_s, 0.055);
}

// A jump on the spot at the start place: 17 steps, each with the room-1 bug's step and check,
// inside the one pass that read SPACE.
TEST_F(Pacing, WholeJumpInRoom1) {
  startSector1();
  const auto starts_ns = passStarts(3, {{2, pc::PcKey{" "}}});
  ASSERT_EQ(starts_ns.size(), 4U);
  EXPECT_EQ(s.jumpRequested, 0);
  EXPECT_EQ(s.heroY, 184);
  EXPECT_EQ(s.bugX, 280 - 3 - 17) << "the bug steps once a pass and once a jump step";
  expectNearTarget("one whole jump (17 steps), room 1", seconds(starts_ns[2] - starts_ns[1]), 0.55);
}

// Both curtains run on the menu's screen (the program wipes it before a game): the play area
// alone, and with the status column.
TEST_F(Pacing, CurtainWipes) {
  startGame();
  const struct {
    const char* name;
    void (*wipe)(pc::Screen&);
  } wipes[] = {{"curtain wipe of the play area (53 passes)", pc::wipePlayArea},
               {"curtain wipe of the screen (53 passes)", pc::wipeScreen}};
  for (const auto& wipe : wipes) {
    expectNearTarget(wipe.name, timeOf(pc, [&] { wipe.wipe(pc.screen); }), 1.0);
  }
}

// A bug hit on the bottom floor with sound off: fifty flashes of the hero's block.
TEST_F(Pacing, LifeLossFlash) {
  startSector1();
  s.heroX = 150;
  const std::size_t tonesBefore = pc.speaker.timeline().size();  // the title tune's
  const double flash_s = timeOf(pc, [&] { loseLife(game); });
  EXPECT_EQ(s.outcome, Outcome::LifeLost);
  EXPECT_EQ(pc.speaker.timeline().size(), tonesBefore);
  expectNearTarget("life-loss flash (50 flashes)", flash_s, 0.6);
}

// From the moment the box around "G a m e  O v e r" is complete to the first line of the curtain
// that clears it: the 600 key polls.
TEST_F(Pacing, GameOverPause) {
  startSector1();
  s.lives = -1;
  s.outcome = Outcome::GameOver;
  // A white play area shows the curtain's first black line.
  for (int y = 43; y <= 199; ++y) pc.screen.drawLine(67, y, 319, y);
  std::optional<int64_t> boxDone_ns;
  std::optional<int64_t> wipeStart_ns;
  int64_t previousCheckpoint_ns = 0;
  watch = [&] {
    if (!boxDone_ns && pc.screen.pixel(124, 107) == kCyan) {
      boxDone_ns = pc.clock.now_ns();  // the cyan box's left side, its last line, is drawn
    }
    // The wipe began at the checkpoint before the one that first sees its line.
    const bool curtainLine = pc.screen.pixel(67, 43) == kBlack ||
                             pc.screen.pixel(67, 44) == kBlack || pc.screen.pixel(67, 45) == kBlack;
    if (boxDone_ns && !wipeStart_ns && curtainLine) {
      wipeStart_ns = previousCheckpoint_ns;
    }
    previousCheckpoint_ns = pc.clock.now_ns();
  };
  for (const pc::PcKey key : {pc::PcKey{"p"}, pc::PcKey{" "}, pc::keys::kEscape})
    pc.keyboard.press(key);
  EXPECT_EQ(run(gameOver), Scene::Menu);
  ASSERT_TRUE(boxDone_ns && wipeStart_ns);
  EXPECT_EQ(pc.keyboard.waiting(), 0U) << "keys typed in the pause are swallowed";
  expectNearTarget("game-over pause (600 key polls)", seconds(*wipeStart_ns - *boxDone_ns), 3.0);
}

// The credits screen's heroes: from one hop's first rise to the next one's.
TEST_F(Pacing, CreditsHop) {
  std::vector<int64_t> riseTimes_ns;
  int lastTop = -1;
  watch = [&] {
    if (pc.screen.pixel(82, 187) != kMagenta) return;  // the prompt is not up yet
    int top = -1;
    for (int y = 0; y <= 30 && top < 0; ++y) {
      for (int x = 10; x < 18; ++x) {
        if (pc.screen.pixel(x, y) != kBlack) top = y;
      }
    }
    if (top < 0) return;  // between an erase and a draw
    if (lastTop == 20 && top == 17) riseTimes_ns.push_back(pc.clock.now_ns());
    lastTop = top;
    if (riseTimes_ns.size() == 3) throw pc::RunStopped{};
  };
  ASSERT_FALSE(run(startUp).has_value()) << "no Enter was typed, so the screen never ends";
  ASSERT_EQ(riseTimes_ns.size(), 3U);
  EXPECT_EQ(riseTimes_ns[2] - riseTimes_ns[1], riseTimes_ns[1] - riseTimes_ns[0]);
  expectNearTarget("credits-screen hop (16 steps)", seconds(riseTimes_ns[1] - riseTimes_ns[0]),
                   0.8);
}

// The options menu's loop, from one step of the walking hero to the next: its key poll, idle
// count, walk and chevron.
TEST_F(Pacing, OptionsMenuPass) {
  startGame();
  std::vector<int64_t> stepTimes_ns;
  int lastHeroX = -1;
  watch = [&] {
    int heroX = -1;  // the hero's white feet are the only white on row 192
    for (int x = 67; x < pc::Screen::kWidth && heroX < 0; ++x) {
      if (pc.screen.pixel(x, 192) == pc::kWhite) heroX = x;
    }
    if (heroX >= 0 && heroX != lastHeroX) {
      stepTimes_ns.push_back(pc.clock.now_ns());
      lastHeroX = heroX;
    }
    if (stepTimes_ns.size() == 12) throw pc::RunStopped{};
  };
  ASSERT_FALSE(run(runOptionsMenu).has_value());
  ASSERT_EQ(stepTimes_ns.size(), 12U);
  // Passes are alike whatever the chevron's colouring.
  for (std::size_t step = 3; step < stepTimes_ns.size(); ++step) {
    EXPECT_EQ(stepTimes_ns[step] - stepTimes_ns[step - 1], stepTimes_ns[2] - stepTimes_ns[1]);
  }
  expectNearTarget("options-menu pass", seconds(stepTimes_ns[2] - stepTimes_ns[1]), 0.040);
}

// From the bottom chamber to the middle floor's, sound off.
TEST_F(Pacing, VaporizeTransfer) {
  startSector1();
  s.heroX = 310;
  s.targetX = 100;
  s.targetY = 134;
  expectNearTarget("vaporize transfer (60 pixels, 10 flashes)",
                   timeOf(pc, [&] { vaporizeTransfer(game); }), 0.9);
}

// The meter refilled over a drained one, as after a lost life.
TEST_F(Pacing, PowerRefill) {
  startSector1();
  s.power = -208;
  expectNearTarget("POWER refill (26 stripes)", timeOf(pc, [&] { refillPower(game); }), 0.3);
  EXPECT_EQ(s.power, 5000);
}

// ---- The effects paced by their tones when sound effects are on ----------------------------

// A cost table on which drawing, text and polls are free and only counted idle loops and tones
// take time: an effect run on it takes exactly the time it waits, so an effect that runs "at
// drawing speed" takes no more than its idle counts there.
const pc::CostTable& freeDrawing() {
  static const pc::CostTable costs = [] {
    pc::CostTable free;
    for (int64_t pc::CostTable::*cost :
         {&pc::CostTable::keyPoll_ns, &pc::CostTable::loopLogic_ns, &pc::CostTable::blockBase_ns,
          &pc::CostTable::blockPerPixel_ns, &pc::CostTable::lineBase_ns,
          &pc::CostTable::linePerPixel_ns, &pc::CostTable::pointBase_ns,
          &pc::CostTable::fillBase_ns, &pc::CostTable::fillPerPixel_ns,
          &pc::CostTable::ellipseBase_ns, &pc::CostTable::ellipsePerPixel_ns,
          &pc::CostTable::textPerCharacter_ns, &pc::CostTable::locateText_ns,
          &pc::CostTable::setTextColour_ns, &pc::CostTable::clearScreen_ns,
          &pc::CostTable::toneCall_ns, &pc::CostTable::random_ns}) {
      free.*cost = 0;
    }
    return free;  // idleIteration_ns keeps the game's figure
  }();
  return costs;
}

// The end of the last tone on the speaker's timeline (0 if none).
int64_t soundEnd_ns(const pc::Pc& pc) {
  return pc.speaker.timeline().empty() ? 0 : pc.speaker.timeline().back().end_ns;
}

// Runs `effect` on a copy of `from`'s pictures and state on a machine with `costs`, and returns
// the game time from its start until both it has returned and its last tone has ended.
double effectTime(const Game& from, const pc::CostTable& costs, int soundEffectsOn,
                  const std::function<void(Game&)>& effect) {
  pc::Pc pc(costs);
  Game game{pc};
  game.modules = gameModules();
  game.images = from.images;
  game.state = from.state;
  game.state.soundEffectsOn = soundEffectsOn;
  pc.screen.openScreen();
  effect(game);
  return seconds(std::max(pc.clock.now_ns(), soundEnd_ns(pc)));
}

// The sector exit's bonus: 499 steps for POWER 4995, each with a 0.2-tick tone (6 units of
// 1/582.6 s). With sound on the full tone queue holds the count back to the pace of its tones;
// with sound off it counts as fast as the score is written.
TEST_F(Pacing, ExitBonusFollowsItsTones) {
  startSector1();
  s.heroX = 310;
  s.heroY = 74;
  s.diskCodes = 4;
  // The bonus alone: the exit with POWER 4995 less the exit with no bonus step.
  const auto bonusTime = [&](const pc::CostTable& costs, int soundOn) {
    const auto exitWithPower = [&](int power) {
      return effectTime(game, costs, soundOn, [power](Game& g) {
        g.state.power = power;
        exitSector(g);
      });
    };
    return exitWithPower(4995) - exitWithPower(9);
  };
  const double tones_s = 499 * seconds(Speaker::toneDuration_ns(0.2));
  std::printf("[ pacing   ] sector-exit bonus tones: %.1f ms\n", tones_s * 1e3);
  expectNearTarget("sector-exit bonus, 499 steps, sound on", bonusTime(pc::gameCosts(), 1), 5.1);

  // Tone-bound: with drawing free the bonus takes just its tones; without sound it takes nothing
  // but its drawing, which is much quicker.
  EXPECT_NEAR(bonusTime(freeDrawing(), 1), tones_s, 1e-6);
  EXPECT_EQ(bonusTime(freeDrawing(), 0), 0.0);
  const double silent_s = bonusTime(pc::gameCosts(), 0);
  const double showScore_s = timeOf(pc, [&] { showScore(game); });
  std::printf("[ pacing   ] sector-exit bonus, sound off: %.1f ms\n", silent_s * 1e3);
  EXPECT_NEAR(silent_s, 499 * showScore_s, 1e-6);
}

// The ending's falling bugs: each falls through 119 positions with a 0.1-tick tone (3 units of
// 1/582.6 s) a position. With sound on a fall waits for its tones wherever they are slower than
// its drawing; on the game's table the two puts of a position take longer than its tone, so the
// fall keeps the pace of its drawing either way and its sound never runs behind the picture.
TEST_F(Pacing, EndingBugFallTakesTheLongerOfItsDrawingAndItsTones) {
  startSector1();
  sector3::drawEndingScene(game);
  const auto drop = [](Game& g) { sector3::dropBugOffLedge(g, 90); };  // the first bug
  const double walkIdle_s = 12 * 5 * seconds(pc::gameCosts().idleIteration_ns);
  const double tones_s = 119 * seconds(Speaker::toneDuration_ns(0.1));

  // Free drawing: silent, only the walk's idle counts are left; with sound, the tones follow.
  EXPECT_NEAR(effectTime(game, freeDrawing(), 0, drop), walkIdle_s, 1e-9);
  EXPECT_NEAR(effectTime(game, freeDrawing(), 1, drop), walkIdle_s + tones_s, 1e-6);

  const double silent_s = effectTime(game, pc::gameCosts(), 0, drop);
  const double loud_s = effectTime(game, pc::gameCosts(), 1, drop);
  const double toneCalls_s = 119 * seconds(pc::gameCosts().toneCall_ns);
  std::printf(
      "[ pacing   ] one ending bug drop: sound off %.1f ms, on %.1f ms, its tones %.1f ms\n",
      silent_s * 1e3, loud_s * 1e3, tones_s * 1e3);
  EXPECT_NEAR(loud_s, std::max(silent_s + toneCalls_s, walkIdle_s + tones_s), 0.01);
}

// The dance: with sound on it lasts as long as the ending tune, every note at its own pitch and
// length, held back only where a step that merely sets the octave or the length waits for the
// tune to fall silent before the next step is drawn; with sound off only the drawing is left.
TEST_F(Pacing, EndingDanceFollowsTheTune) {
  startSector1();
  // The tune alone, from the title tune's tempo, on a speaker of its own.
  pc::Pc tunePc;
  tunePc.speaker.playTune("t130");
  const double tune_s = timeOf(tunePc, [&] {
    for (const auto& step : sector3::endingTune) tunePc.speaker.playTune(step.music);
  });
  std::printf("[ pacing   ] ending tune: %.1f ms\n", tune_s * 1e3);

  const auto dance = [](Game& g) {
    g.pc.speaker.playTune("t130");  // what the title tune leaves in force
    sector3::danceToEndingTune(g);
  };
  const double danced_s = effectTime(game, pc::gameCosts(), 1, dance);
  expectNearTarget("ending dance (103 steps), sound on", danced_s, tune_s);

  EXPECT_EQ(effectTime(game, freeDrawing(), 0, dance), 0.0);
  EXPECT_NEAR(effectTime(game, freeDrawing(), 1, dance), tune_s, 0.017) << "the tune alone";
  const double silent_s = effectTime(game, pc::gameCosts(), 0, dance);
  std::printf("[ pacing   ] ending dance, sound off: %.1f ms\n", silent_s * 1e3);
  EXPECT_GE(danced_s, tune_s);
  EXPECT_LE(danced_s, tune_s + silent_s);

  // Note for note the tune played alone.
  pc::Pc dancePc;
  Game dancer{dancePc};
  dancer.images = game.images;
  dancer.state.soundEffectsOn = 1;
  dancePc.screen.openScreen();
  dance(dancer);
  const auto& heard = dancePc.speaker.timeline();
  const auto& alone = tunePc.speaker.timeline();
  ASSERT_EQ(heard.size(), alone.size());
  for (std::size_t note = 0; note < heard.size(); ++note) {
    EXPECT_EQ(heard[note].frequency_hz, alone[note].frequency_hz) << "note " << note;
    EXPECT_EQ(heard[note].end_ns - heard[note].start_ns, alone[note].end_ns - alone[note].start_ns)
        << "note " << note;
  }
}

}  // namespace
}  // namespace vexar
