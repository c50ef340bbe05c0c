// The verified high scores of runs played under a session: a run that scored and was left for
// the menu is replayed from its capsule and lands in its table; one that went back to a save
// state lands in the assisted table only; one that scored nothing is not entered.
#include "port/script/run_scores.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "port/script/capsule_check.h"
#include "port/script/recorder.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"
#include "port/session/best_splits.h"
#include "tests/kit/small_disk.h"
#include "tests/kit/temp_folder.h"

namespace vexar::script {
namespace {

namespace fs = std::filesystem;

using vexar::testing::TempFolder;

struct Step {
  double time_s = 0;
  std::string key;  // a game key, or "snapshot", "restore", "stop"
};

// A game under a session, as the window runs it, with the scores watching.
struct WatchedRuns {
  explicit WatchedRuns(const fs::path& folder) {
    scores_.emplace(session_, folder);
    scores_->onResult([this](const RunScores::Outcome& result) { results.push_back(result); });
  }
  void play() {
    try {
      session_.run();
    } catch (const pc::RunStopped&) {
    }
  }

  pc::Pc pc_;
  Game game_{pc_};
  session::Session session_{game_, session::SessionOptions{.keepFirstAtTime = true}};
  std::optional<RunScores> scores_;
  std::vector<RunScores::Outcome> results;
};

// Plays planned keys.
class Player : public WatchedRuns, public pc::ClockListener {
 public:
  Player(std::vector<Step> plan, const fs::path& folder)
      : WatchedRuns(folder), plan_(std::move(plan)) {
    session_.setListener(this);
  }

  void onCheckpoint() override {
    while (next_ < plan_.size() &&
           plan_[next_].time_s * 1e9 <= static_cast<double>(pc_.clock.now_ns())) {
      const Step& step = plan_[next_++];
      if (step.key == "snapshot") {
        session_.snapshot("s");
      } else if (step.key == "restore") {
        session_.restore("s");
      } else if (step.key == "stop") {
        throw pc::RunStopped{};
      } else {
        pc_.keyboard.press(pc::PcKey::of(step.key));
      }
    }
    scores_->checkpoint();
  }

 private:
  std::vector<Step> plan_;
  std::size_t next_ = 0;
};

// Into play at Fast speed, walk left to the first disk code (1000 points), ESC to the menu.
std::vector<Step> scoringRun(std::vector<Step> middle = {}) {
  std::vector<Step> plan = {{1, "\r"}, {10, "s"}, {11, "p"}, {13.2, "o"}};
  plan.insert(plan.end(), middle.begin(), middle.end());
  plan.push_back({15, "\x1b"});
  plan.push_back({17, "stop"});
  return plan;
}

TEST(RunScores, AScoringRunLeftForTheMenuIsVerifiedAndEntered) {
  TempFolder folder;
  Player player(scoringRun(), folder.path());
  player.play();
  player.scores_->waitForChecks();

  ASSERT_EQ(player.results.size(), 1u);
  const RunScores::Outcome& result = player.results[0];
  EXPECT_TRUE(result.verified) << result.problem;
  EXPECT_TRUE(result.listed);
  EXPECT_EQ(result.place, 1u);
  EXPECT_EQ(result.entry.score, 1000);
  EXPECT_EQ(result.entry.sector, 1);
  EXPECT_EQ(result.entry.gameSpeed, 2);
  EXPECT_FALSE(result.entry.assisted);
  // From the new game at 11 s to the menu after ESC at 15 s and its wipe.
  EXPECT_GT(result.entry.play_s, 4.0);
  EXPECT_LT(result.entry.play_s, 6.0);
  EXPECT_EQ(RunScores::describe(result), "Score 1000 verified: 1st in the table (Fast)");

  const session::LoadedScores loaded = session::loadScores(folder.path() / "scores.toml");
  ASSERT_EQ(loaded.table.list(2, false).size(), 1u);
  EXPECT_EQ(loaded.table.list(2, false)[0].capsule, result.entry.capsule);
  EXPECT_TRUE(loaded.table.list(2, true).empty());
  // The capsule it names is kept, and proves the run again.
  const CapsuleVerdict verdict = verifyCapsuleFile(result.entry.capsule);
  EXPECT_TRUE(verdict.verified()) << verdict.reason;
  EXPECT_EQ(verdict.score, 1000);
  EXPECT_EQ(verdict.sector, 1);
}

TEST(RunScores, ARunThatWentBackToASaveStateIsListedApart) {
  TempFolder folder;
  Player player(scoringRun({{13.5, "snapshot"}, {13.9, "q"}, {14.2, "restore"}}), folder.path());
  player.play();
  player.scores_->waitForChecks();

  ASSERT_EQ(player.results.size(), 1u);
  const RunScores::Outcome& result = player.results[0];
  EXPECT_TRUE(result.verified) << result.problem;
  EXPECT_TRUE(result.entry.assisted);
  const session::LoadedScores loaded = session::loadScores(folder.path() / "scores.toml");
  EXPECT_TRUE(loaded.table.list(2, false).empty());
  EXPECT_EQ(loaded.table.list(2, true).size(), 1u);
  EXPECT_EQ(RunScores::describe(result), "Score 1000 verified: 1st in the table (Fast, assisted)");
}

TEST(RunScores, ARunWithoutPointsIsNotEnteredAndAPendingCheckOutlivesTheWatcher) {
  TempFolder folder;
  {
    // ESC before the disk code: nothing to enter.
    Player player({{1, "\r"}, {11, "p"}, {13.2, "o"}, {13.3, "\x1b"}, {15, "stop"}}, folder.path());
    player.play();
    player.scores_->waitForChecks();
    EXPECT_TRUE(player.results.empty());
  }
  {
    // The window closes right after the run: the check still lands in the table.
    Player player(scoringRun(), folder.path());
    player.play();
  }
  const session::LoadedScores loaded = session::loadScores(folder.path() / "scores.toml");
  EXPECT_EQ(loaded.table.list(2, false).size(), 1u);
  EXPECT_FALSE(fs::exists(folder.path() / "scores.toml.bad"));
}

TEST(RunScores, AVerifiedScoreThatCannotBeSavedIsToldSoAndItsCapsuleKept) {
  // The table cannot be written (a full disk, a FIFO or a folder in its place): the player is
  // told the truth, and the capsule, the run's only proof now, stays.
  struct Case {
    const char* what;
    std::function<std::string(const fs::path& data, vexar::testing::SmallDisk& disk)> prepare;  // empty, or why it could not
    std::string reason;  // in the message
  };
  const std::vector<Case> cases = {
      {"a full disk",
       [](const fs::path& data, vexar::testing::SmallDisk& disk) -> std::string {
         if (std::string why = disk.mount(data, "64k"); !why.empty()) return why;
         fs::create_directories(data / "capsules");
         // Room for the capsule, none for the table beside it.
         return vexar::testing::SmallDisk::fill(data, 1) ? "" : "cannot fill the disk";
       },
       "scores.toml: cannot write: No space left on device"},
      {"a FIFO",
       [](const fs::path& data, vexar::testing::SmallDisk&) -> std::string {
         return ::mkfifo((data / "scores.toml").c_str(), 0600) == 0 ? "" : "mkfifo";
       },
       "scores.toml: cannot read: not a regular file"},
      {"a folder",
       [](const fs::path& data, vexar::testing::SmallDisk&) -> std::string {
         fs::create_directories(data / "scores.toml");
         return "";
       },
       "scores.toml: cannot read: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path data = folder / c.what;
    fs::create_directories(data);
    vexar::testing::SmallDisk disk;  // let go before the folder is removed
    ASSERT_EQ(c.prepare(data, disk), "");
    Player player(scoringRun(), data);
    player.play();
    player.scores_->waitForChecks();

    ASSERT_EQ(player.results.size(), 1u);
    const RunScores::Outcome& result = player.results[0];
    EXPECT_TRUE(result.verified);
    EXPECT_FALSE(result.listed);
    EXPECT_TRUE(result.unsaved);
    const std::string message = RunScores::describe(result);
    EXPECT_EQ(message.rfind("Score 1000 verified, but your score could not be saved: ", 0), 0u)
        << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find("; the run is kept in " + result.entry.capsule), std::string::npos)
        << message;
    EXPECT_EQ(message.find("not among"), std::string::npos) << message;
    const CapsuleVerdict verdict = verifyCapsuleFile(result.entry.capsule);
    EXPECT_TRUE(verdict.verified()) << verdict.reason;
  }
}

// Plays a script, the scores watching after it at every checkpoint.
class ScriptedPlayer : public WatchedRuns, public pc::ClockListener {
 public:
  ScriptedPlayer(const Script& script, const fs::path& folder)
      : WatchedRuns(folder), runner_(script, game_, *this, errors, &session_) {
    session_.setListener(&runner_);
  }
  void onCheckpoint() override {
    // Slow motion on all along, as the window tells it at every checkpoint.
    if (slowMotion) session_.markAssisted({.slowMotion = true});
    scores_->checkpoint();
  }

  std::ostringstream errors;
  bool slowMotion = false;

 private:
  ScriptRunner runner_;
};

// The whole game at Fast speed to the ending and a disk code of lap 2, with `more` after it.
std::string winningRoute(const std::string& more) {
  std::ifstream file(std::string(VEXAR_SOURCE_DIR) + "/tests/e2e/route_fast_win.vxs");
  std::string text;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("screenshot", 0) != 0) text += line + "\n";
  }
  return text.empty() ? text : text + more;
}

// The winning route with `more` after it, played with the scores watching in a folder of its
// own, until every run's check is done.
struct PlayedRoute {
  static Script parse(const std::string& more) {
    const std::string text = winningRoute(more);
    EXPECT_FALSE(text.empty()) << "the route script";
    std::vector<ScriptError> problems;
    Script script = parseScript(text, "route.vxs", problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].message);
    return script;
  }
  explicit PlayedRoute(const std::string& more, bool slowMotion = false)
      : script(parse(more)), player(script, folder.path()) {
    player.slowMotion = slowMotion;
    player.play();
    player.scores_->waitForChecks();
  }
  // The run was entered twice, at the ending and back at the menu, with nothing to say.
  bool enteredTwice() const { return player.errors.str().empty() && player.results.size() == 2; }

  TempFolder folder;
  Script script;
  ScriptedPlayer player;
};

TEST(RunScores, ARunThatReachesTheEndingAndPlaysOnStandsOnceInTheTable) {
  // The ending, a disk code of lap 2, then ESC to the menu: the run is entered at the ending and
  // again at the menu, and the table holds it once, with its last score.
  PlayedRoute route("key ESC\nwait 4\n");
  ASSERT_TRUE(route.enteredTwice())
      << route.player.results.size() << " entries; " << route.player.errors.str();
  const TempFolder& folder = route.folder;
  ScriptedPlayer& player = route.player;
  const RunScores::Outcome& atEnding = player.results[0];
  const RunScores::Outcome& atMenu = player.results[1];
  EXPECT_TRUE(atEnding.verified) << atEnding.problem;
  EXPECT_TRUE(atMenu.verified) << atMenu.problem;
  EXPECT_EQ(atMenu.entry.score, 89500);
  EXPECT_LT(atEnding.entry.score, atMenu.entry.score);
  const session::LoadedScores loaded = session::loadScores(folder.path() / "scores.toml");
  const std::vector<session::ScoreEntry> fast = loaded.table.list(2, false);
  ASSERT_EQ(fast.size(), 1u);
  EXPECT_EQ(fast[0].score, 89500);
  EXPECT_EQ(fast[0].capsule, atMenu.entry.capsule);
  // The ending's capsule went with its entry; the one that proves the run's end stays.
  EXPECT_FALSE(fs::exists(atEnding.entry.capsule));
  EXPECT_TRUE(fs::exists(atMenu.entry.capsule));
  // The run's splits, from its capsule's replay, are the best at Fast now, that capsule beside
  // them; the same run entered again at the menu splits the same, and is no better.
  EXPECT_TRUE(atEnding.newBest);
  EXPECT_FALSE(atMenu.newBest);
  const session::LoadedBests bests = session::loadBests(session::splitsFilePath(folder.path()));
  ASSERT_EQ(bests.bests.count(2), 1u);
  const session::BestRun& best = bests.bests.at(2);
  ASSERT_EQ(best.splits.size(), 4u);
  EXPECT_EQ(best.splits[0].name, "Sector 1");
  EXPECT_EQ(best.splits[0].time_ns, 20'480'336'000);
  EXPECT_EQ(best.splits[3].name, "Ending");
  const CapsuleVerdict verdict = verifyCapsuleFile(best.capsule);
  EXPECT_TRUE(verdict.verified()) << verdict.reason;
}

TEST(RunScores, ARunInSlowMotionIsAssistedAndNeverTheBest) {
  PlayedRoute route("", true);
  const TempFolder& folder = route.folder;
  ScriptedPlayer& player = route.player;
  ASSERT_FALSE(player.results.empty());
  EXPECT_TRUE(player.results[0].verified) << player.results[0].problem;
  EXPECT_TRUE(player.results[0].entry.assisted);
  EXPECT_FALSE(player.results[0].newBest);
  EXPECT_FALSE(fs::exists(session::splitsFilePath(folder.path())));
}

TEST(RunScores, ARunHelpedAfterTheEndingKeepsItsEntryAtTheEndingAndIsEnteredApartAfterIt) {
  // A save state loaded in lap 2: the run reached the ending unhelped, and that entry stands;
  // what follows is an assisted run of its own, listed apart. Neither list holds the run twice.
  PlayedRoute route("snapshot lap2\nkey q\nwait 1\nrestore lap2\nkey ESC\nwait 4\n");
  ASSERT_TRUE(route.enteredTwice())
      << route.player.results.size() << " entries; " << route.player.errors.str();
  const auto& [atEnding, atMenu] = std::tie(route.player.results[0], route.player.results[1]);
  EXPECT_FALSE(atEnding.entry.assisted);
  EXPECT_TRUE(atMenu.entry.assisted);
  EXPECT_TRUE(atEnding.listed && atMenu.listed);
  const session::LoadedScores loaded = session::loadScores(route.folder.path() / "scores.toml");
  ASSERT_EQ(loaded.table.list(2, false).size(), 1u);
  EXPECT_EQ(loaded.table.list(2, false)[0].capsule, atEnding.entry.capsule);
  ASSERT_EQ(loaded.table.list(2, true).size(), 1u);
  EXPECT_EQ(loaded.table.list(2, true)[0].score, 89500);
  EXPECT_TRUE(fs::exists(atEnding.entry.capsule));
  EXPECT_TRUE(fs::exists(atMenu.entry.capsule));
}

}  // namespace
}  // namespace vexar::script
