// The verified high-score table: ten best a list, assisted runs apart, written atomically with
// exact game times; a bad run left out by its line while the others stand, a damaged file kept
// aside whole before a new table is written, never lost; runs their capsules do not prove shown
// apart with the reason.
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
#include "tests/kit/temp_folder.h"

namespace vexar::session {
namespace {

namespace fs = std::filesystem;

// The tests lean on these defaults: speed 2 is the "Fast" list, and the date decides between equal
// scores.
ScoreEntry run(int32_t score, int gameSpeed = 2, bool assisted = false,
               std::string date = "2026-12-22T10:00:00Z") {
  ScoreEntry entry;
  entry.score = score;
  entry.sector = 2;
  entry.gameSpeed = gameSpeed;
  entry.assisted = assisted;
  entry.date = std::move(date);
  entry.play_s = 81.3;
  // The capsule is made from the score alone, so run(300).capsule names the run entered earlier as
  // run(300). The quotes in the path make the writer escape them.
  entry.capsule = "/data/capsules/run \"" + std::to_string(score) + "\".vxs";
  return entry;
}

bool listed(const Recorded& recorded) { return recorded.outcome == Recorded::Outcome::Listed; }

// Keeps the order of the entries, so comparing the result checks the ranking as well as the
// scores.
std::vector<int32_t> scoresOf(const std::vector<ScoreEntry>& entries) {
  std::vector<int32_t> scores;
  for (const ScoreEntry& entry : entries) scores.push_back(entry.score);
  return scores;
}

TEST(ScoresTable, KeepsTheTenBestOfEachSpeedAndTheAssistedApart) {
  ScoresTable table;
  // Twelve runs go in from worst to best. Each beats all before it and so is listed, even when the
  // list is full; 100 and 200 drop off the end.
  for (int32_t score = 100; score <= 1200; score += 100) EXPECT_TRUE(table.add(run(score)));
  EXPECT_EQ(scoresOf(table.list(2, false)),
            (std::vector<int32_t>{1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300}));
  EXPECT_FALSE(table.add(run(250)));                                    // below the tenth
  // The tenth place holds 300 from 22 December. An equal score from the 23rd ranks below it and is
  // not listed, while one from the 21st ranks above it and pushes it out.
  EXPECT_FALSE(table.add(run(300, 2, false, "2026-12-23T00:00:00Z")));  // a tie, but later
  EXPECT_TRUE(table.add(run(300, 2, false, "2026-12-21T00:00:00Z")));   // a tie, but earlier
  EXPECT_EQ(table.list(2, false).back().date, "2026-12-21T00:00:00Z");

  // Other lists are untouched by a full one.
  EXPECT_TRUE(table.add(run(5, 1)));
  EXPECT_TRUE(table.add(run(99'999, 2, true)));
  EXPECT_EQ(scoresOf(table.list(1, false)), std::vector<int32_t>{5});
  EXPECT_EQ(scoresOf(table.list(2, true)), std::vector<int32_t>{99'999});
  EXPECT_EQ(table.list(2, false).front().score, 1200);
  // Ten in the full list and one in each of the two others: the limit is for a list, not for the
  // table.
  EXPECT_EQ(table.entries().size(), 12u);
}

class ScoresFile : public ::testing::Test {
 protected:
  ScoresFile() : dir_(fs::temp_directory_path() / ("vexar-scores-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    // The folder must exist before write(), as opening a file stream does not create it.
    fs::create_directories(dir_);
  }
  ~ScoresFile() override { fs::remove_all(dir_); }

  fs::path file() const { return scoresFilePath(dir_); }
  void write(const std::string& text) const { std::ofstream(file()) << text; }
  // Reads at most 1 MiB; a larger file comes back as empty text, which the test of the oversized
  // table counts on.
  std::string read(const fs::path& path) const { return port::files::readFile(path, 1 << 20).text; }

  fs::path dir_;
};

TEST_F(ScoresFile, WritesAndReadsBackEveryFieldWithGameTimesInExactDecimals) {
  ScoresTable table;
  table.add(run(88'500));
  ScoreEntry slow = run(1'000, 1, true);
  // 4.9 and 81.3 have no exact binary form, so a careless writer could give 81.299999. 12.0 must
  // keep its decimal part, as in TOML a bare 12 is an integer.
  slow.play_s = 4.9;
  table.add(slow);
  ScoreEntry whole = run(10);
  whole.play_s = 12.0;
  table.add(whole);
  ASSERT_TRUE(saveScores(file(), table).ok());
  const LoadedScores loaded = loadScores(file());
  EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
  // Compares whole entries, so the quotes in the capsule paths must survive the way out and back
  // too.
  EXPECT_EQ(loaded.table.entries(), table.entries());
  const std::string text = read(file());
  EXPECT_NE(text.find("version = 1"), std::string::npos);
  EXPECT_NE(text.find("play_s = 4.9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("play_s = 81.3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("play_s = 12.0\n"), std::string::npos) << text;
  // A file that is not there is no error here: it reads as an empty table.
  EXPECT_TRUE(loadScores(dir_ / "none.toml").table.empty());
}

// Three runs, the second of which a case spoils.
std::string threeRuns(const std::string& second) {
  return "version = 1\n"                                                       // 1
         "\n"                                                                  // 2
         "[[run]]\nscore = 900\nsector = 2\nspeed = \"Fast\"\nassisted = false\n"  // 3-7
         "date = \"2026-12-22T10:00:00Z\"\nplay_s = 81.3\ncapsule = \"/c/900.vxs\"\n"  // 8-10
         "\n"                                                                  // 11
         "[[run]]\n" + second +                                                // 12-
         "\n[[run]]\nscore = 700\nsector = 2\nspeed = \"Slow\"\nassisted = false\n"
         "date = \"2026-12-22T11:00:00Z\"\nplay_s = 50.0\ncapsule = \"/c/700.vxs\"\n";
}

TEST_F(ScoresFile, ABadRunIsLeftOutByItsLineTheOthersStandAndTheFileIsLeftAlone) {
  // Six lines, every key but the score, so a case that adds this spoils only what it puts around
  // it.
  const std::string rest = "sector = 2\nspeed = \"Fast\"\nassisted = false\n"
                           "date = \"2026-12-22T12:00:00Z\"\nplay_s = 1.0\ncapsule = \"/c/x.vxs\"\n";
  struct Case {
    std::string second;  // from line 13
    std::string warning;  // after "PATH:"
  };
  const std::vector<Case> cases = {
      {"score = \"lots\"\n" + rest, "12: a run without a proper score; left out"},
      {"score = 5\ncheat = true\n" + rest, "12: a run with an unknown key 'cheat'; left out"},
      {"score = 5\n" + rest + "sector = 9\n", "20: "},  // a key twice: bad TOML, that run alone
      {"score = 5\nsector = 9\nspeed = \"Fast\"\n", "12: a sector out of range; left out"},
      {"score = = 5\n" + rest, "13: "},
      {"score = 5\na" + std::string(40, '.') + "b = 1\n", "14: a line with too many dots; left out"},
      {"score = 5\nsector = 2\nspeed = \"Fast\"\nassisted = false\ndate = \"d\"\nplay_s = 1e300\n",
       "12: a run without a proper play_s; left out"},
  };
  for (const Case& c : cases) {
    const std::string text = threeRuns(c.second);
    write(text);
    const LoadedScores loaded = loadScores(file());
    ASSERT_EQ(loaded.warnings.size(), 1u) << c.second;
    // rfind from position 0 can match only at the start, so this asks whether the warning begins
    // with the path and the line.
    EXPECT_EQ(loaded.warnings[0].rfind(file().string() + ":" + c.warning, 0), 0u)
        << loaded.warnings[0];
    EXPECT_NE(loaded.warnings[0].find("left out"), std::string::npos) << loaded.warnings[0];
    EXPECT_TRUE(loaded.partsLeftOut);
    // Damage to one run does not close the table to new entries.
    EXPECT_TRUE(loaded.writable);
    EXPECT_EQ(scoresOf(loaded.table.entries()), (std::vector<int32_t>{900, 700})) << c.second;
    // Loading alone neither repairs the file nor sets a copy aside; that is left to recordScore.
    EXPECT_EQ(read(file()), text);  // a read changes nothing
    EXPECT_FALSE(fs::exists(file().string() + ".bad"));
  }
}

TEST_F(ScoresFile, AFileThatIsNoTableOfOursGivesNoRunsAndOneWarning) {
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"version = 2\n", ":1: not a scores table of this version"},
      {"[[run]]\nscore = 5\n", ": not a scores table (no version = 1)"},
      {"version = 1 = 2\n", ":1: "},
      {"version = 1\nrun = 3\n", ":2: run is not a list of runs; left out"},
      {std::string(2 << 20, '#'), ": larger than a scores table can be; not read"},
  };
  for (const auto& c : cases) {
    write(c.text);
    const LoadedScores loaded = loadScores(file());
    ASSERT_FALSE(loaded.warnings.empty()) << c.reason;
    EXPECT_EQ(loaded.warnings[0].rfind(file().string() + c.reason, 0), 0u) << loaded.warnings[0];
    EXPECT_TRUE(loaded.table.empty());
    EXPECT_TRUE(loaded.partsLeftOut);
    // read() gives up above 1 MiB, so the largest case is expected to come back as 0 characters;
    // the others must have kept their length.
    EXPECT_EQ(read(file()).size(), c.text.size() < (1 << 20) ? c.text.size() : 0u);
  }
}

TEST_F(ScoresFile, EnteringARunKeepsADamagedFileWholeAsideOnceAndGoesOnWithItsGoodRuns) {
  const std::string damaged = threeRuns("score = \"lots\"\n");
  write(damaged);
  std::ostringstream warnings;
  EXPECT_TRUE(listed(recordScore(file(), run(800), warnings)));
  const std::string warned = warnings.str();
  EXPECT_NE(warned.find(":12: a run without a proper score; left out\n"), std::string::npos)
      << warned;
  EXPECT_NE(warned.find("kept whole as " + file().string() + ".bad;"), std::string::npos)
      << warned;
  // Two lines in all: one for the run left out, one for the copy kept aside.
  EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 2) << warned;
  // The copy holds the damaged text exactly, bad run included, as the new table is written without
  // that run.
  EXPECT_EQ(read(file().string() + ".bad"), damaged);
  EXPECT_EQ(scoresOf(loadScores(file()).table.entries()), (std::vector<int32_t>{900, 800, 700}));

  // The table written last time has no damage, so a second entry gives no warning and makes no
  // second copy.
  std::ostringstream quiet;
  EXPECT_TRUE(listed(recordScore(file(), run(1), quiet)));
  EXPECT_EQ(quiet.str(), "");
  EXPECT_FALSE(fs::exists(file().string() + ".bad.2"));

  // Another damaged file later is kept under a name of its own.
  write("not a table = = =\n");
  EXPECT_TRUE(listed(recordScore(file(), run(5), quiet)));
  EXPECT_EQ(read(file().string() + ".bad.2"), "not a table = = =\n");
  // Nothing in that text could be read as a run, so the new table starts with this entry alone.
  EXPECT_EQ(scoresOf(loadScores(file()).table.entries()), std::vector<int32_t>{5});
}

TEST_F(ScoresFile, ATableThatCannotBeReadIsNeverWrittenOver) {
  // A folder in place of the file gives a path that exists but cannot be read, even for a user
  // with every permission.
  fs::create_directories(file());
  std::ostringstream warnings;
  const Recorded recorded = recordScore(file(), run(5), warnings);
  // A failed read must not pass for an empty table, or the new entry would be written over runs
  // that are still there.
  EXPECT_EQ(recorded.outcome, Recorded::Outcome::NotSaved);
  EXPECT_EQ(recorded.reason, file().string() + ": cannot read: Is a directory");
  EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(ScoresFile, ALaterEntryOfARunTakesThePlaceOfItsEarlierOneOnlyIfItIsListed) {
  std::ostringstream quiet;
  // Fills the list exactly, so each later step shows at once whether an entry was taken out or
  // pushed out.
  for (int32_t score = 100; score <= 1000; score += 100) {
    ASSERT_TRUE(listed(recordScore(file(), run(score), quiet)));
  }
  // The run entered at 300 ends at 950: one entry, the later.
  EXPECT_TRUE(listed(recordScore(file(), run(950), quiet, run(300).capsule)));
  // 300 goes as 950 comes, so the list stays at ten and 100 keeps its place. Had 300 stayed, 100
  // would have dropped off instead.
  EXPECT_EQ(scoresOf(loadScores(file()).table.list(2, false)),
            (std::vector<int32_t>{1000, 950, 900, 800, 700, 600, 500, 400, 200, 100}));
  // An assisted end of the run entered at 200 is listed apart, and its unassisted entry goes.
  EXPECT_TRUE(listed(recordScore(file(), run(250, 2, true), quiet, run(200).capsule)));
  // Nine are left: the entry at 200 went from this list although the later one was listed in
  // another.
  EXPECT_EQ(scoresOf(loadScores(file()).table.list(2, false)),
            (std::vector<int32_t>{1000, 950, 900, 800, 700, 600, 500, 400, 100}));
  // A later entry that makes no list leaves the earlier where it was.
  for (int32_t score = 2000; score < 2010; ++score) {
    // Ten assisted runs from 2000 to 2009 fill that list, so an assisted 5 cannot enter it.
    ASSERT_TRUE(listed(recordScore(file(), run(score, 2, true), quiet)));
  }
  EXPECT_EQ(recordScore(file(), run(5, 2, true), quiet, run(1000).capsule).outcome,
            Recorded::Outcome::NotListed);
  // The earlier entry may go only once the later one is sure of a place; otherwise the run would
  // be lost from both lists.
  EXPECT_EQ(loadScores(file()).table.list(2, false).front().score, 1000);
  EXPECT_EQ(quiet.str(), "");
}

TEST_F(ScoresFile, PrintsEachListBestFirstAndTheUnprovenRunsApartWithTheirReasons) {
  ScoresTable table;
  table.add(run(88'500));
  table.add(run(1'000));
  table.add(run(42, 1, true));
  // The largest 32-bit score would head the Fast list if it were ranked, so its place in the text
  // shows whether the check counted.
  ScoreEntry forged = run(2'147'483'647);
  forged.capsule = "/nonexistent/forged.vxs";
  forged.date = "2026-12-22\x1b[2J\nT10";  // a terminal's escape, a line break
  table.add(forged);
  // Takes the place of replaying capsules: it refuses one path and accepts the rest, so no capsule
  // files are needed.
  const RunCheck check = [](const ScoreEntry& entry) -> vexar::Result<void> {
    if (entry.capsule == "/nonexistent/forged.vxs") return Failure{"its capsule is not there"};
    return {};
  };
  const std::string text = formatScores(checkScores(table, check), file());
  const std::size_t fast = text.find("\nFast\n");
  const std::size_t first = text.find("   1     88500  sector 2      81.3 s  2026-12-22T10:00:00Z");
  const std::size_t second = text.find("   2      1000  sector 2");
  const std::size_t assisted = text.find("Assisted runs");
  // The search starts at the assisted heading, so a matching row in an earlier list cannot satisfy
  // it.
  const std::size_t assistedSlow = text.find("   1        42", assisted);
  const std::size_t apart = text.find("Not verified");
  EXPECT_NE(fast, std::string::npos) << text;
  EXPECT_LT(fast, first) << text;
  EXPECT_LT(first, second) << text;
  EXPECT_LT(second, assisted) << text;
  EXPECT_NE(assistedSlow, std::string::npos) << text;
  EXPECT_NE(text.find("none yet"), std::string::npos) << text;
  ASSERT_NE(apart, std::string::npos) << text;
  EXPECT_LT(assistedSlow, apart) << text;
  // The forged run stands apart, with its reason, its date's control characters escaped.
  EXPECT_EQ(text.find("2147483647"), text.find("   -  2147483647  sector 2") + 6) << text;
  // This is the first place the score appears, so it is in none of the ranked lists above.
  EXPECT_GT(text.find("2147483647"), apart) << text;
  EXPECT_NE(text.find("2026-12-22\\x1b[2J\\nT10  /nonexistent/forged.vxs\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Fast: its capsule is not there\n"), std::string::npos) << text;
  // No raw escape byte may reach the output, as a terminal would act on it.
  EXPECT_EQ(text.find('\x1b'), std::string::npos);

  // --scores reads the data folder of the environment, and leaves a damaged file as it is.
  ASSERT_TRUE(saveScores(dir_ / "vexar" / "scores.toml", table).ok());
  // In TOML a key at the end of the file belongs to the last [[run]], so only that run is left out
  // and 88500 must still be printed.
  const std::string damaged = read(dir_ / "vexar" / "scores.toml") + "cheat = true\n";
  testing::writeText(dir_ / "vexar" / "scores.toml", damaged);
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the pointer from getenv need not stay good after setenv.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  std::ostringstream out, err;
  EXPECT_TRUE(printScores(out, err, check));
  // Puts the variable back for the tests that follow in this process. One that was not set is
  // removed, since an empty value is not the same as none.
  if (old != nullptr) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  EXPECT_NE(out.str().find("88500"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("an unknown key 'cheat'; left out"), std::string::npos) << err.str();
  // Printing only reads: the damaged file stays as it was and, unlike with recordScore, no copy is
  // made.
  EXPECT_EQ(read(dir_ / "vexar" / "scores.toml"), damaged);
  EXPECT_FALSE(fs::exists(dir_ / "vexar" / "scores.toml.bad"));
}

}  // namespace
}  // namespace vexar::session
