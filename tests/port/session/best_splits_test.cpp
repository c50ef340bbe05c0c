/*
 * Checks the timing of runs from the clock to the files: a timer that watches the game yields
 * splits, runs are ranked by them, and the best run of each game speed is stored and can be
 * written out as LSS XML. Split times are nanoseconds counted from the start of the run, not from
 * the start of the clock. The storage tests work on real files in temporary folders. The timer
 * tests set clock, scene and sector by hand and then call the timer, since it learns of changes
 * only when it is told to look.
 */
#include "port/session/best_splits.h"

#include <gtest/gtest.h>

#include <sstream>

#include "game/flow/game.h"
#include "game/pc/pc.h"
#include "tests/kit/temp_folder.h"

namespace vexar::session {
namespace {

using vexar::testing::TempFolder;

// 64 bits wide because the products below, such as 3'600 seconds, do not fit in 32.
constexpr int64_t kSecond_ns = 1'000'000'000;

// Names the splits by position, so splitsAt({20, 40}) is a run that reached the first two entries
// of kSplitNames. It must not be given more times than there are names.
std::vector<Split> splitsAt(std::initializer_list<double> seconds) {
  std::vector<Split> splits;
  for (const double s : seconds) {
    splits.push_back(
        {std::string(kSplitNames[splits.size()]), static_cast<int64_t>(s * kSecond_ns)});
  }
  return splits;
}

// At 59.999999999 s rounding would show 1:00.00, a time not yet reached. Minutes run on past 59
// instead of turning into hours, and a negative time reads as zero.
TEST(TimerText, MinutesSecondsAndHundredthsCutNotRounded) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0:00.00"},
      {20'480'336'000, "0:20.48"},
      {59'999'999'999, "0:59.99"},
      {65'320'000'000, "1:05.32"},
      {3'600 * kSecond_ns, "60:00.00"},
      {-5, "0:00.00"},
  };
  for (const auto& [time_ns, text] : cases) EXPECT_EQ(timerText(time_ns), text) << time_ns;
  // The sign is written separately and the size of the difference is cut: -0.519664 s gives
  // -0:00.51, where rounding down would give 0.52.
  EXPECT_EQ(differenceText(-519'664'000), "-0:00.51");
  EXPECT_EQ(differenceText(1'250'000'000), "+0:01.25");
}

// The number of splits decides first, and with equal numbers the time of the last one. The
// comparison is strict, so equal runs, two empty ones included, are not better than each other.
TEST(BetterSplits, FurtherIsBetterThenSooner) {
  struct Case {
    std::vector<Split> run, than;
    bool better;
  };
  const Case cases[] = {
      {splitsAt({20, 40}), splitsAt({20}), true},        // further, however slow
      {splitsAt({30}), splitsAt({20, 40}), false},       // not as far
      {splitsAt({20, 39}), splitsAt({21, 40}), true},    // as far, sooner
      {splitsAt({19, 41}), splitsAt({21, 40}), false},   // as far, the last split later
      {splitsAt({20, 40}), splitsAt({20, 40}), false},   // a tie keeps the earlier run
      {{}, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(betterSplits(c.run, c.than), c.better);
}

// The calls build on one another in the same folder, so their order matters. The speeds are kept
// apart: 30 s at speed 1 is recorded although speed 2 already has a run that went further.
TEST(RecordBest, OnlyABetterRunReplacesTheBestAndItsCapsuleIsKeptBeside) {
  TempFolder folder;
  std::ostringstream warnings;
  // The capsule path is left empty here; the loaded best is expected to carry the path of the file
  // the capsule text went to.
  const auto best = [&](int speed, std::initializer_list<double> seconds) {
    return BestRun{speed, splitsAt(seconds), "2026-12-22T10:52:18Z", ""};
  };
  EXPECT_TRUE(recordBest(folder.path(), best(2, {20, 40}), "# fast one\n", warnings));
  EXPECT_FALSE(recordBest(folder.path(), best(2, {21, 41}), "# fast slower\n", warnings));
  EXPECT_TRUE(recordBest(folder.path(), best(1, {30}), "# slow one\n", warnings));
  // Ties with the stored run at 20 s and wins on the last split, 39.5 against 40.
  EXPECT_TRUE(recordBest(folder.path(), best(2, {20, 39.5}), "# fast two\n", warnings));
  EXPECT_FALSE(recordBest(folder.path(), best(1, {}), "# reached nothing\n", warnings));
  EXPECT_EQ(warnings.str(), "");

  const LoadedBests loaded = loadBests(splitsFilePath(folder.path()));
  ASSERT_EQ(loaded.bests.size(), 2u);
  EXPECT_EQ(loaded.bests.at(2).splits, splitsAt({20, 39.5}));
  EXPECT_EQ(loaded.bests.at(1).splits, splitsAt({30}));
  EXPECT_EQ(loaded.bests.at(2).capsule, bestCapsulePath(folder.path(), 2).string());
  // Holds the text of the last accepted run, which also shows that the refused one did not
  // overwrite the capsule.
  EXPECT_EQ(vexar::testing::readText(bestCapsulePath(folder.path(), 2)), "# fast two\n");
  EXPECT_EQ(vexar::testing::readText(bestCapsulePath(folder.path(), 1)), "# slow one\n");
}

TEST(LoadBests, AFileThatIsNoTableOfSplitsIsKeptAsideAndTheBestsStartAfresh) {
  const char* texts[] = {
      "version = 1\n[fast]\nnames = [\"Sector 1\"]\n",  // a best without its fields
      "version = 1\n[fast]\ndate = \"d\"\ncapsule = \"c\"\nnames = [\"Sector 1\", \"Sector 2\"]\n"
      "splits_ns = [5, 3]\n",                            // splits out of order, and unmatched
      "version = 2\n",
      "[[not toml",
      "version = 1\n[medium]\n",
  };
  for (const char* text : texts) {
    // A new folder for every text, so that a .bad file left by one case cannot satisfy the check
    // of the next.
    TempFolder folder;
    const auto file = splitsFilePath(folder.path());
    vexar::testing::writeText(file, text);
    const LoadedBests loaded = loadBests(file);
    EXPECT_TRUE(loaded.bests.empty()) << text;
    ASSERT_TRUE(loaded.warning.has_value()) << text;
    EXPECT_NE(loaded.warning->find("kept as"), std::string::npos) << *loaded.warning;
    EXPECT_EQ(vexar::testing::readText(file.string() + ".bad"), text);
  }
}

TEST(LssText, EachSplitIsASegmentWithItsGameTime) {
  const BestRun best{2, splitsAt({20.4803360, 38.0985801}), "2026-12-22T10:52:18Z", "c"};
  const std::string xml = lssText(best);
  // rfind with position 0 can match at the very beginning only, which makes this a test for a
  // prefix.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Run version=\"1.7.0\">", 0),
            0u);
  EXPECT_NE(xml.find("<GameName>VEXAR</GameName>"), std::string::npos);
  EXPECT_NE(xml.find("<CategoryName>Fast</CategoryName>"), std::string::npos);
  // The split times as the personal best, the segments' own times as their best.
  EXPECT_NE(xml.find("<Name>Sector 1</Name>"), std::string::npos);
  EXPECT_NE(xml.find("<SplitTime name=\"Personal Best\">\n          <GameTime>00:00:20.4803360"),
            std::string::npos);
  EXPECT_NE(xml.find("<SplitTime name=\"Personal Best\">\n          <GameTime>00:00:38.0985801"),
            std::string::npos);
  // A segment's own time is the difference of neighbouring splits: 38.0985801 - 20.4803360 =
  // 17.6182441 s.
  EXPECT_NE(xml.find("<BestSegmentTime>\n        <GameTime>00:00:17.6182441"), std::string::npos);
  EXPECT_EQ(xml.substr(xml.size() - 7), "</Run>\n");
}

// The timer on a game driven by hand: its scene, sector and clock as the game would set them.
struct Played {
  // Has to be declared before `game`, which is constructed from it; members are initialised in the
  // order of declaration.
  pc::Pc pc;
  Game game{pc};
  RunTimer timer;

  // Sets everything before the single observe call, so the timer sees one consistent moment. Other
  // state, such as gameSpeed, stays as the test left it.
  void at(double seconds, Scene scene, Sector sector) {
    pc.clock.restoreTime(static_cast<int64_t>(seconds * kSecond_ns));
    game.scene = scene;
    game.state.sector = sector;
    timer.observe(game);
  }
};

// The run starts at 10 s with NewGame, so the changes seen at 30, 50, 60 and 65 s become 20, 40,
// 50 and 55. The change of sector makes the split, while the scene is still the old loop; the new
// scene at 34 s adds none.
TEST(RunTimer, FromPlayWithASplitAtEachSectorsEndAndTheEnding) {
  Played p;
  p.at(5, Scene::Menu, Sector::None);
  EXPECT_FALSE(p.timer.begun());
  p.game.state.gameSpeed = 2;
  p.at(10, Scene::NewGame, Sector::None);
  p.at(10.1, Scene::Sector1Loop, Sector::One);
  p.at(30, Scene::Sector1Loop, Sector::Two);  // through the exit chamber
  p.at(34, Scene::Sector2Loop, Sector::Two);
  p.at(50, Scene::Sector2Loop, Sector::Three);
  p.at(60, Scene::Sector3Loop, Sector::ControlCentre);
  p.at(65, Scene::Ending, Sector::ControlCentre);
  p.at(70, Scene::SetUpSector1, Sector::ControlCentre);  // lap 2: the run has ended
  EXPECT_EQ(p.timer.splits(), splitsAt({20, 40, 50, 55}));
  // Asked at 80 s, the timer still answers 55, because the time stopped at the ending.
  EXPECT_EQ(p.timer.elapsed_ns(80 * kSecond_ns), 55 * kSecond_ns);
  EXPECT_EQ(p.timer.gameSpeed(), 2);
  EXPECT_FALSE(p.timer.running());
}

TEST(RunTimer, ARestoreTakesBackTheSplitsAfterItAndGameOverEndsTheRun) {
  Played p;
  p.at(10, Scene::NewGame, Sector::None);
  p.at(30, Scene::Sector1Loop, Sector::Two);
  p.at(50, Scene::Sector2Loop, Sector::Three);
  // Rewound to before sector 2's end: its split goes, the run goes on.
  p.pc.clock.restoreTime(45 * kSecond_ns);
  // Clock and sector are set directly and not through at(), so that the timer hears of the jump
  // back through restored() and not as ordinary play.
  p.game.state.sector = Sector::Two;
  p.timer.restored(p.game);
  // With the start at 10 s, the splits lie at 30 and 50 s on the clock; going back to 45 s keeps
  // the first and drops the second.
  EXPECT_EQ(p.timer.splits(), splitsAt({20}));
  EXPECT_TRUE(p.timer.running());
  p.at(52, Scene::GameOver, Sector::Two);
  EXPECT_FALSE(p.timer.running());
  // Game over at 52 s fixes the time at 52 - 10 = 42 s, whatever later time is passed in.
  EXPECT_EQ(p.timer.elapsed_ns(99 * kSecond_ns), 42 * kSecond_ns);
  // Back to before Play: no run.
  p.pc.clock.restoreTime(5 * kSecond_ns);
  p.game.scene = Scene::Menu;
  p.timer.restored(p.game);
  EXPECT_FALSE(p.timer.begun());
}

}  // namespace
}  // namespace vexar::session
