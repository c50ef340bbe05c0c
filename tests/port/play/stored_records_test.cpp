// The verified scores and bests of a host that keeps texts by name (the page): the Fast winning
// route's run entered and made the best; the same run assisted listed apart and no best; a run
// that does not replay refused; a kept capsule edited, refused on the High scores page; a store
// that is full says so. And practice's records read back what was kept.
#include "port/play/stored_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"
#include "port/session/best_splits.h"

namespace vexar::play {
namespace {

class MapStore final : public TextStore {
 public:
  std::optional<std::string> text(const std::string& name) override {
    const auto found = texts.find(name);
    if (found == texts.end()) return std::nullopt;
    return found->second;
  }
  Result<void> keep(const std::string& name, const std::string& text) override {
    if (full) return Failure{"cannot keep " + name + ": the store is full"};
    texts[name] = text;
    return {};
  }
  void forget(const std::string& name) override { texts.erase(name); }

  std::map<std::string, std::string> texts;
  bool full = false;
};

// The Fast winning route played headless under a session, its first end (the ending) as
// RunWatch sees it: the script's runner in front of a host that watches every checkpoint.
class RouteHost final : public pc::ClockListener {
 public:
  explicit RouteHost(const script::Script& script)
      : runner_(script, game_, *this, errors_, &session_) {
    session_.setListener(&runner_);
  }
  void onCheckpoint() override {
    std::optional<script::RunWatch::Ended> ended = watch_.checkpoint();
    if (ended && !first) first = std::move(ended);
  }
  void play() {
    try {
      session_.run();
    } catch (const pc::RunStopped&) {
    }
  }
  std::optional<script::RunWatch::Ended> first;

 private:
  std::ostringstream errors_;
  pc::Pc pc_;
  Game game_{pc_};
  session::Session session_{game_, session::SessionOptions{.keepFirstAtTime = true}};
  script::RunWatch watch_{session_};
  script::ScriptRunner runner_;
};

script::RunWatch::Ended routeRun() {
  std::ifstream route(std::string(VEXAR_SOURCE_DIR) + "/tests/e2e/route_fast_win.vxs");
  std::string text;
  for (std::string line; std::getline(route, line);) {
    if (line.rfind("screenshot", 0) != 0) text += line + "\n";
  }
  std::vector<script::ScriptError> errors;
  const script::Script script = script::parseScript(text, "route.vxs", errors);
  EXPECT_TRUE(errors.empty());
  RouteHost host(script);
  host.play();
  EXPECT_TRUE(host.first.has_value());
  return host.first.value_or(script::RunWatch::Ended{});
}

const script::RunWatch::Ended& route() {
  static const script::RunWatch::Ended run = routeRun();
  return run;
}

std::vector<std::string> names(const std::vector<session::ScoreEntry>& entries) {
  std::vector<std::string> capsules;
  for (const auto& entry : entries) capsules.push_back(entry.capsule);
  return capsules;
}

TEST(StoredRecords, AVerifiedRunIsEnteredWithItsCapsuleAndBecomesTheBest) {
  MapStore store;
  const script::RunWatch::Ended& run = route();
  ASSERT_EQ(run.entry.score, 88500);
  const script::RunScores::Outcome result = checkStoredRun(store, run);
  EXPECT_TRUE(result.verified && result.listed && result.newBest) << result.problem;
  EXPECT_EQ(result.place, 1u);
  EXPECT_EQ(script::RunScores::describe(result),
            "Score 88500 verified: 1st in the table (Fast); your best splits");
  ASSERT_TRUE(store.text(result.entry.capsule)) << result.entry.capsule;
  EXPECT_EQ(*store.text(result.entry.capsule), run.capsule);
  EXPECT_TRUE(result.entry.capsule.starts_with("capsules/run-")) << result.entry.capsule;

  std::vector<std::string> warnings;
  const session::CheckedScores checked = checkedStoredScores(store, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(names(checked.verified.list(2, false)), std::vector<std::string>{result.entry.capsule});

  // The best, with the route's four splits, and its capsule for the ghost.
  StoredRecords records(store);
  const std::optional<session::BestRun> best = records.best(2);
  ASSERT_TRUE(best);
  ASSERT_EQ(best->splits.size(), 4u);
  EXPECT_EQ(best->splits[0].name, "Sector 1");
  EXPECT_EQ(best->capsule, "splits/best-fast.vxs");
  const Result<PracticeRecords::Capsule> ghost = records.bestCapsule(2);
  ASSERT_TRUE(ghost) << ghost.reason();
  EXPECT_EQ(ghost->text, run.capsule);
  EXPECT_FALSE(records.best(1));
  EXPECT_FALSE(records.bestCapsule(1));

  // The same run again is no better: listed second, the best as it was.
  const script::RunScores::Outcome again = checkStoredRun(store, run);
  EXPECT_TRUE(again.listed && !again.newBest);
  EXPECT_EQ(again.place, 2u);
}

TEST(StoredRecords, AHelpedRunIsListedApartAndNeverTheBest) {
  MapStore store;
  script::RunWatch::Ended run = route();
  run.entry.assisted = true;
  run.assists.slowMotion = true;
  const script::RunScores::Outcome result = checkStoredRun(store, run);
  EXPECT_TRUE(result.verified && result.listed && !result.newBest);
  EXPECT_EQ(script::RunScores::describe(result),
            "Score 88500 verified: 1st in the table (Fast, assisted)");
  EXPECT_FALSE(store.text(kStoredSplits));
  std::vector<std::string> warnings;
  const session::CheckedScores checked = checkedStoredScores(store, warnings);
  EXPECT_TRUE(checked.verified.list(2, false).empty());
  EXPECT_EQ(checked.verified.list(2, true).size(), 1u);
}

TEST(StoredRecords, WhatDoesNotReplayIsRefused) {
  MapStore store;
  // A run whose capsule claims more than it played: nothing is kept.
  script::RunWatch::Ended forged = route();
  const std::string scoreLine = "expect score = 88500";
  forged.capsule.replace(forged.capsule.find(scoreLine), scoreLine.size(), "expect score = 99000");
  const script::RunScores::Outcome refused = checkStoredRun(store, forged);
  EXPECT_FALSE(refused.verified);
  EXPECT_NE(refused.problem.find("expected score = 99000, got 88500"), std::string::npos)
      << refused.problem;
  EXPECT_TRUE(store.texts.empty());

  // A kept run whose table entry was edited, and one whose capsule was: neither stands.
  const script::RunScores::Outcome kept = checkStoredRun(store, route());
  ASSERT_TRUE(kept.listed);
  std::string& table = store.texts[kStoredScores];
  table.replace(table.find("score = 88500"), 13, "score = 99000");
  std::vector<std::string> warnings;
  session::CheckedScores checked = checkedStoredScores(store, warnings);
  ASSERT_EQ(checked.unverified.size(), 1u);
  EXPECT_EQ(checked.unverified[0].reason, "its capsule replays to score 88500, sector 4");
  store.texts.erase(kept.entry.capsule);
  checked = checkedStoredScores(store, warnings);
  ASSERT_EQ(checked.unverified.size(), 1u);
  EXPECT_EQ(checked.unverified[0].reason, "its capsule " + kept.entry.capsule + " is not kept");
}

TEST(StoredRecords, AFullStoreKeepsNothingAndSaysSo) {
  MapStore store;
  store.full = true;
  const script::RunScores::Outcome result = checkStoredRun(store, route());
  EXPECT_TRUE(result.verified && result.unsaved && !result.listed);
  EXPECT_NE(result.problem.find("the store is full"), std::string::npos) << result.problem;
  EXPECT_TRUE(store.texts.empty());
}

}  // namespace
}  // namespace vexar::play
