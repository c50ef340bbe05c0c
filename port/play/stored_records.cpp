/*
 * Keeps verified runs in a text store and reads them back for the scores page and for practice. A
 * finished run passes through checkStoredRun(), which replays its capsule, offers its splits as a
 * best and then enters it into the score table. checkedStoredScores() replays the capsules behind
 * the stored table, and StoredRecords reads the bests. The two tables and their capsules are
 * separate texts tied together by capsule name, so the order in which they are written and
 * forgotten matters.
 */
#include "port/play/stored_records.h"

#include <algorithm>

#include "port/script/capsule_check.h"
#include "port/session/best_splits.h"
#include "port/session/run_timer.h"

namespace vexar::play {

namespace {

std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "the replay did not say why" : line;
}

// "capsules/run-YYYYMMDD-HHMMSS.vxs" from the run's date, and -2, -3 ... when that is taken.
std::string capsuleName(TextStore& store, const std::string& date) {
  // The first 19 characters of an ISO date and time end with the seconds. Digits stay, T becomes
  // the hyphen, and other characters are dropped, so nothing after the seconds reaches the name.
  std::string stamp;
  for (const char c : date.substr(0, 19)) {
    if (c >= '0' && c <= '9') stamp += c;
    if (c == 'T') stamp += '-';
  }
  std::string name = "capsules/run-" + stamp + ".vxs";
  for (int n = 2; store.text(name); ++n) {
    name = "capsules/run-" + stamp + "-" + std::to_string(n) + ".vxs";
  }
  return name;
}

// A text the store does not have is parsed as an empty one, so a first run needs no special case.
session::LoadedScores storedTable(TextStore& store) {
  return session::parseScores(store.text(kStoredScores).value_or(""), kStoredScores);
}

// A verified run that nothing helped: the best of its speed if its splits beat that best's.
bool enterBest(TextStore& store, session::BestRun run, const std::string& capsule) {
  const std::string text = store.text(kStoredSplits).value_or("");
  Result<std::map<int, session::BestRun>> bests = session::parseBests(text);
  if (!bests) {
    // Not a table of splits: kept aside, and the bests start afresh.
    (void)store.keep(std::string(kStoredSplits) + ".bad", text);
    bests = std::map<int, session::BestRun>{};
  }
  const auto found = bests->find(run.gameSpeed);
  // With no best yet at this speed the splits are not compared and the run goes in.
  if (found != bests->end() && !session::betterSplits(run.splits, found->second.splits)) {
    return false;
  }
  // One fixed name per speed, so a new best's capsule takes the place of the old one. It is a copy
  // apart from the score table's capsule and survives when that one is forgotten.
  run.capsule = "splits/best-" + std::string(run.gameSpeed == 2 ? "fast" : "slow") + ".vxs";
  if (!store.keep(run.capsule, capsule)) return false;
  (*bests)[run.gameSpeed] = run;
  return static_cast<bool>(store.keep(kStoredSplits, session::bestsToml(*bests)));
}

// Enters a verified run into the table, in place of `replacing`, if it makes its list.
void enterScore(TextStore& store, script::RunScores::Outcome& result, const std::string& capsule,
                const std::string& replacing) {
  session::ScoresTable table = storedTable(store).table;
  result.entry.capsule = capsuleName(store, result.entry.date);
  // A copy, because add() and remove() change the table and the clean-up below needs the capsule
  // names from before.
  const std::vector<session::ScoreEntry> before = table.entries();
  if (!table.add(result.entry)) return;  // ten better runs are kept
  if (!replacing.empty()) table.remove(replacing);
  // The capsule is written before the table that names it, so a failed capsule write leaves the
  // stored table untouched. If the table's write fails, the new capsule is forgotten again. Old
  // capsules go only after both writes succeed, since until then the stored table still names
  // them.
  Result<void> kept = store.keep(result.entry.capsule, capsule);
  if (kept) kept = store.keep(kStoredScores, session::scoresToml(table));
  if (!kept) {
    store.forget(result.entry.capsule);
    result.unsaved = true;
    result.problem = kept.reason();
    return;
  }
  result.listed = true;
  // The capsules of runs the table no longer holds (the one replaced, one pushed off its list)
  // go with them.
  const std::vector<session::ScoreEntry>& now = table.entries();
  for (const session::ScoreEntry& old : before) {
    // Runs are matched by capsule name, which capsuleName() chose to be unused in the store.
    if (std::none_of(now.begin(), now.end(),
                     [&](const auto& entry) { return entry.capsule == old.capsule; })) {
      store.forget(old.capsule);
    }
  }
  const std::vector<session::ScoreEntry> entries =
      table.list(result.entry.gameSpeed, result.entry.assisted);
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& listed) {
    return listed.capsule == result.entry.capsule;
  });
  // Places count from 1: the first entry of the run's own list, index 0, gives place 1.
  if (found != entries.end()) result.place = static_cast<std::size_t>(found - entries.begin()) + 1;
}

}  // namespace

script::RunScores::Outcome checkStoredRun(TextStore& store, const script::RunWatch::Ended& run,
                                         const std::string& replacing) {
  script::RunScores::Outcome result;
  result.entry = run.entry;
  // The run's splits come from the same replay: they are as good as the capsule.
  session::RunTimer timer;
  // The timer sees the game only through this callback during the replay, so its splits mean
  // something only after the call, and count only if the verdict is verified.
  const script::CapsuleVerdict verdict = script::verifyCapsuleText(
      run.capsule, "this run", [&](const Game& game) { timer.observe(game); });
  if (!verdict.verified()) {
    result.problem = firstLine(verdict.reason);
    return result;
  }
  result.verified = true;
  // A run without any splits cannot be compared, so it leaves the bests alone but can still enter
  // the score table.
  if (!run.entry.assisted && !timer.splits().empty()) {
    session::BestRun best;
    best.gameSpeed = run.entry.gameSpeed;
    best.splits = timer.splits();
    best.date = run.entry.date;
    result.newBest = enterBest(store, std::move(best), run.capsule);
  }
  enterScore(store, result, run.capsule, replacing);
  return result;
}

session::CheckedScores checkedStoredScores(TextStore& store, std::vector<std::string>& warnings) {
  // What each capsule replayed to, by its name, while its text stays the same.
  static std::map<std::string, std::pair<std::string, script::CapsuleVerdict>> checked;
  const session::LoadedScores loaded = storedTable(store);
  warnings.insert(warnings.end(), loaded.warnings.begin(), loaded.warnings.end());
  // Each run is judged by this callback: success means its capsule replays to the stated end, and
  // a Failure carries the reason it does not.
  return session::checkScoresInTurn(
      loaded.table, [&](const session::ScoreEntry& entry) -> Result<void> {
        const std::optional<std::string> text = store.text(entry.capsule);
        if (!text) return Failure{"its capsule " + entry.capsule + " is not kept"};
        auto found = checked.find(entry.capsule);
        // The name alone is not enough, since a name can come to hold another text. A changed text
        // is replayed again and its verdict replaces the old one.
        if (found == checked.end() || found->second.first != *text) {
          found = checked
                      .insert_or_assign(entry.capsule, std::pair{*text, script::verifyCapsuleText(
                                                                            *text, entry.capsule)})
                      .first;
        }
        const script::CapsuleVerdict& verdict = found->second.second;
        if (!verdict.verified()) {
          return Failure{"its capsule does not replay: " + firstLine(verdict.reason)};
        }
        // A capsule may replay properly and still prove another run, so score and sector must both
        // equal what the table states.
        if (verdict.score != entry.score || verdict.sector != entry.sector) {
          return Failure{"its capsule replays to score " + std::to_string(verdict.score) +
                         ", sector " + std::to_string(verdict.sector)};
        }
        return {};
      });
}

std::optional<session::BestRun> StoredRecords::best(int gameSpeed) {
  const Result<std::map<int, session::BestRun>> bests =
      session::parseBests(store_.text(kStoredSplits).value_or(""));
  // Splits that cannot be parsed count as no best here, and the stored text is left as it is.
  // enterBest() sets it aside when a run next comes in.
  if (!bests) return std::nullopt;
  const auto found = bests->find(gameSpeed);
  if (found == bests->end()) return std::nullopt;
  return found->second;
}

Result<PracticeRecords::Capsule> StoredRecords::bestCapsule(int gameSpeed) {
  const std::optional<session::BestRun> run = best(gameSpeed);
  if (!run) return Failure{"no best run at this speed yet"};
  std::optional<std::string> text = store_.text(run->capsule);
  // The table of bests can name a capsule the store no longer has, so this failure is told apart
  // from having no best.
  if (!text) return Failure{run->capsule + ": not kept"};
  return Capsule{run->capsule, std::move(*text)};
}

std::vector<std::string> StoredRecords::ghosts() {
  std::vector<std::string> ids;
  // The ids come in the map's sorted order, not the order in which they were offered.
  for (const auto& [id, capsule] : offered_) ids.push_back(id);
  return ids;
}

Result<PracticeRecords::Capsule> StoredRecords::capsule(const std::string& ghost) {
  const auto found = offered_.find(ghost);
  if (found == offered_.end()) return Failure{ghost + ": no such capsule here"};
  return found->second;
}

}  // namespace vexar::play
