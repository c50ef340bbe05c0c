// The verified high-score table: ten best a list, assisted runs apart, written atomically, and a
// file that is not a table kept aside, never lost.
#include "port/session/scores.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "port/files/file_io.h"

namespace vexar::session {
namespace {

namespace fs = std::filesystem;

ScoreEntry run(int32_t score, int gameSpeed = 2, bool assisted = false,
               std::string date = "2026-12-22T10:00:00Z") {
  ScoreEntry entry;
  entry.score = score;
  entry.sector = 2;
  entry.gameSpeed = gameSpeed;
  entry.assisted = assisted;
  entry.date = std::move(date);
  entry.play_s = 81.3;
  entry.capsule = "/data/capsules/run \"" + std::to_string(score) + "\".vxs";
  return entry;
}

bool listed(const Recorded& recorded) { return recorded.outcome == Recorded::Outcome::Listed; }

std::vector<int32_t> scoresOf(const std::vector<ScoreEntry>& entries) {
  std::vector<int32_t> scores;
  for (const ScoreEntry& entry : entries) scores.push_back(entry.score);
  return scores;
}

TEST(ScoresTable, KeepsTheTenBestOfEachSpeedAndTheAssistedApart) {
  ScoresTable table;
  for (int32_t score = 100; score <= 1200; score += 100) EXPECT_TRUE(table.add(run(score)));
  EXPECT_EQ(scoresOf(table.list(2, false)),
            (std::vector<int32_t>{1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300}));
  EXPECT_FALSE(table.add(run(250)));                                    // below the tenth
  EXPECT_FALSE(table.add(run(300, 2, false, "2026-12-23T00:00:00Z")));  // a tie, but later
  EXPECT_TRUE(table.add(run(300, 2, false, "2026-12-21T00:00:00Z")));   // a tie, but earlier
  EXPECT_EQ(table.list(2, false).back().date, "2026-12-21T00:00:00Z");

  // Other lists are untouched by a full one.
  EXPECT_TRUE(table.add(run(5, 1)));
  EXPECT_TRUE(table.add(run(99'999, 2, true)));
  EXPECT_EQ(scoresOf(table.list(1, false)), std::vector<int32_t>{5});
  EXPECT_EQ(scoresOf(table.list(2, true)), std::vector<int32_t>{99'999});
  EXPECT_EQ(table.list(2, false).front().score, 1200);
  EXPECT_EQ(table.entries().size(), 12u);
}

class ScoresFile : public ::testing::Test {
 protected:
  ScoresFile() : dir_(fs::temp_directory_path() / ("vexar-scores-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~ScoresFile() override { fs::remove_all(dir_); }

  fs::path file() const { return scoresFilePath(dir_); }
  void write(const std::string& text) const { std::ofstream(file()) << text; }
  std::string read(const fs::path& path) const { return port::files::readFile(path, 1 << 20).text; }

  fs::path dir_;
};

TEST_F(ScoresFile, WritesAndReadsBackEveryField) {
  ScoresTable table;
  table.add(run(88'500));
  table.add(run(1'000, 1, true));
  ASSERT_EQ(saveScores(file(), table), "");
  const LoadedScores loaded = loadScores(file());
  EXPECT_FALSE(loaded.warning.has_value()) << *loaded.warning;
  EXPECT_EQ(loaded.table.entries(), table.entries());
  EXPECT_NE(read(file()).find("version = 1"), std::string::npos);
  EXPECT_TRUE(loadScores(dir_ / "none.toml").table.empty());
}

TEST_F(ScoresFile, AFileThatIsNotATableIsKeptAsideWithOneWarning) {
  const std::string good = scoresToml([] {
    ScoresTable table;
    table.add(run(500));
    return table;
  }());
  struct Case {
    std::string text;
    std::string reason;  // a part of the warning
  };
  const std::vector<Case> cases = {
      {"version = 1\n[[run]\n", "line 2"},
      {"version = 2\n", "no version = 1"},
      {"[[run]]\nscore = 5\n", "no version = 1"},
      {good + "cheat = true\n", "unknown key 'cheat'"},
      {"version = 1\n[[run]]\nscore = \"lots\"\n", "a run without a proper score"},
      {"version = 1\n[[run]]\nscore = 5\nsector = 9\n", "a sector out of range"},
      {"version = 1\nrun = 3\n", "run is not a list"},
      {"version = 1\na" + std::string(5000, '.') + "b = 1\n", "too many dots"},
      {std::string(2 << 20, '#'), "larger than"},
  };
  int n = 0;
  for (const Case& c : cases) {
    write(c.text);
    const LoadedScores loaded = loadScores(file());
    ASSERT_TRUE(loaded.warning.has_value()) << c.reason;
    EXPECT_NE(loaded.warning->find(c.reason), std::string::npos) << *loaded.warning;
    EXPECT_TRUE(loaded.table.empty());
    EXPECT_TRUE(loaded.writable);
    // Kept aside, each under a name of its own; nothing is left at the table's name.
    const std::string aside = file().string() + (n == 0 ? ".bad" : ".bad." + std::to_string(n + 1));
    EXPECT_NE(loaded.warning->find("kept as " + aside), std::string::npos) << *loaded.warning;
    EXPECT_EQ(read(aside), c.text.size() < (1 << 20) ? c.text : std::string());
    EXPECT_FALSE(fs::exists(file()));
    ++n;
  }
}

TEST_F(ScoresFile, RecordingARunStartsANewTableAfterABadOne) {
  write("this is not toml = = =\n");
  std::ostringstream warnings;
  EXPECT_TRUE(listed(recordScore(file(), run(700), warnings)));
  const std::string warned = warnings.str();
  EXPECT_NE(warned.find("kept as"), std::string::npos);
  EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 1) << warned;
  EXPECT_EQ(scoresOf(loadScores(file()).table.entries()), std::vector<int32_t>{700});
  EXPECT_EQ(read(file().string() + ".bad"), "this is not toml = = =\n");

  std::ostringstream quiet;
  EXPECT_TRUE(listed(recordScore(file(), run(800), quiet)));
  EXPECT_TRUE(listed(recordScore(file(), run(1), quiet)));
  EXPECT_EQ(quiet.str(), "");
  EXPECT_EQ(scoresOf(loadScores(file()).table.list(2, false)), (std::vector<int32_t>{800, 700, 1}));
}

TEST_F(ScoresFile, ALaterEntryOfARunTakesThePlaceOfItsEarlierOneOnlyIfItIsListed) {
  std::ostringstream quiet;
  for (int32_t score = 100; score <= 1000; score += 100) {
    ASSERT_TRUE(listed(recordScore(file(), run(score), quiet)));
  }
  // The run entered at 300 ends at 950: one entry, the later.
  EXPECT_TRUE(listed(recordScore(file(), run(950), quiet, run(300).capsule)));
  EXPECT_EQ(scoresOf(loadScores(file()).table.list(2, false)),
            (std::vector<int32_t>{1000, 950, 900, 800, 700, 600, 500, 400, 200, 100}));
  // An assisted end of the run entered at 200 is listed apart, and its unassisted entry goes.
  EXPECT_TRUE(listed(recordScore(file(), run(250, 2, true), quiet, run(200).capsule)));
  EXPECT_EQ(scoresOf(loadScores(file()).table.list(2, false)),
            (std::vector<int32_t>{1000, 950, 900, 800, 700, 600, 500, 400, 100}));
  // A later entry that makes no list leaves the earlier where it was.
  for (int32_t score = 2000; score < 2010; ++score) {
    ASSERT_TRUE(listed(recordScore(file(), run(score, 2, true), quiet)));
  }
  EXPECT_EQ(recordScore(file(), run(5, 2, true), quiet, run(1000).capsule).outcome,
            Recorded::Outcome::NotListed);
  EXPECT_EQ(loadScores(file()).table.list(2, false).front().score, 1000);
  EXPECT_EQ(quiet.str(), "");
}

TEST_F(ScoresFile, PrintsEachListBestFirst) {
  ScoresTable table;
  table.add(run(88'500));
  table.add(run(1'000));
  table.add(run(42, 1, true));
  const std::string text = formatScores(table, file());
  const std::size_t fast = text.find("\nFast\n");
  const std::size_t first = text.find("   1     88500  sector 2      81.3 s  2026-12-22T10:00:00Z");
  const std::size_t second = text.find("   2      1000  sector 2");
  const std::size_t assisted = text.find("Assisted runs");
  const std::size_t assistedSlow = text.find("   1        42", assisted);
  EXPECT_NE(fast, std::string::npos) << text;
  EXPECT_LT(fast, first) << text;
  EXPECT_LT(first, second) << text;
  EXPECT_LT(second, assisted) << text;
  EXPECT_NE(assistedSlow, std::string::npos) << text;
  EXPECT_NE(text.find("none yet"), std::string::npos) << text;

  // --scores reads the data folder of the environment.
  ASSERT_EQ(saveScores(dir_ / "vexar" / "scores.toml", table), "");
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  std::ostringstream out, err;
  EXPECT_EQ(printScores(out, err), 0);
  if (old != nullptr) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  EXPECT_NE(out.str().find("88500"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vexar::session
