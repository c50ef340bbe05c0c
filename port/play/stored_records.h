#pragma once

// The verified scores and the bests of a host that keeps texts by name instead of files in a
// data folder (the page: the browser's storage): scores.toml's text, splits.toml's text, and the
// capsules that prove them under the names the data folder gives them (capsules/run-....vxs,
// splits/best-fast.vxs). The rules are the window's (port/script's RunScores): a run enters the
// table only once its capsule replays to the end it states, an assisted run is listed apart, a
// capsule goes when the table no longer holds its run, and only a verified run that nothing
// helped can become the best of its game speed.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/pc/result.h"
#include "port/play/practice.h"
#include "port/script/run_scores.h"
#include "port/script/run_watch.h"
#include "port/session/scores.h"

namespace vexar::play {

// Texts a host keeps by name: the page's localStorage, a test's map.
class TextStore {
 public:
  virtual ~TextStore() = default;
  virtual std::optional<std::string> text(const std::string& name) = 0;
  // Keeps `text`; the reason when it cannot (the storage is full).
  virtual Result<void> keep(const std::string& name, const std::string& text) = 0;
  virtual void forget(const std::string& name) = 0;
};

inline constexpr const char* kStoredScores = "scores.toml";
inline constexpr const char* kStoredSplits = "splits.toml";

// A run that ended, checked on this thread: its capsule replayed headless (its splits from the
// same replay); verified, it is entered into the table in place of `replacing` (the entry its run
// made at the ending, when it played on) and, unassisted and with splits that beat the best of
// its speed, it becomes that best. What became of it, as RunScores tells it (describe()).
script::RunScores::Outcome checkStoredRun(TextStore& store, const script::RunWatch::Ended& run,
                                         const std::string& replacing = {});

// The table as the store keeps it, each run's capsule replayed (once while the capsule's text
// stays the same), for the High scores page; warnings about the table go to `warnings`.
session::CheckedScores checkedStoredScores(TextStore& store, std::vector<std::string>& warnings);

// Practice's records from a store: the bests and their capsules, and the capsules offered as
// ghosts for as long as the host lives (a shared run).
class StoredRecords final : public PracticeRecords {
 public:
  explicit StoredRecords(TextStore& store) : store_(store) {}
  // A ghost the menu offers, by its id (its last part the menu's name).
  void offer(const std::string& id, Capsule capsule) { offered_[id] = std::move(capsule); }

  std::optional<session::BestRun> best(int gameSpeed) override;
  Result<Capsule> bestCapsule(int gameSpeed) override;
  std::vector<std::string> ghosts() override;
  Result<Capsule> capsule(const std::string& ghost) override;

 private:
  TextStore& store_;
  std::map<std::string, Capsule> offered_;
};

}  // namespace vexar::play
