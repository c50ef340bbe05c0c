/*
 * Turns runs that have ended into verified entries of the score table. The game's thread calls
 * checkpoint(), which takes an ended run from the watcher and queues it; one worker thread writes
 * its capsule, replays it and records the score and splits. Outcomes come back through a second
 * list and reach the listener on the game's thread, at a later checkpoint or in waitForChecks().
 * mutex_ guards both lists, the busy count and the stop flag, and is not held during a replay.
 * checkEntry() stands apart: it tests entries already in the table and remembers verdicts in a
 * cache of its own.
 */
#include "port/script/run_scores.h"

#include <algorithm>
#include <ctime>
#include <sstream>
#include <system_error>

#include "port/files/file_io.h"
#include "port/session/best_splits.h"
#include "port/session/run_timer.h"
#include "port/script/capsule_check.h"
#include "port/script/recorder.h"
#include "port/script/script_runner.h"

namespace vexar::script {

namespace {

namespace fs = std::filesystem;

// The capsule's name: the run's end in UTC, and -2, -3 ... after another of the same second.
fs::path capsulePath(const fs::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
  const fs::path capsules = folder / "capsules";
  fs::path path = capsules / ("run-" + std::string(stamp) + ".vxs");
  std::error_code ignored;
  // A failed existence test counts as a free name, so an unreadable folder ends the loop instead
  // of counting on forever.
  for (int n = 2; fs::exists(path, ignored); ++n) {
    path = capsules / ("run-" + std::string(stamp) + "-" + std::to_string(n) + ".vxs");
  }
  return path;
}

// Without a newline, find gives npos and substr takes the whole text. An empty text, or one that
// begins with a newline, gets the stock phrase.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "the replay did not say why" : line;
}

std::string ordinal(std::size_t place) {
  const char* suffix = "th";
  // 11, 12 and 13 keep "th" in every hundred: 111 % 100 is 11, so 111th, while 21 % 10 is 1 gives
  // 21st.
  if (place % 100 < 11 || place % 100 > 13) {
    if (place % 10 == 1) suffix = "st";
    if (place % 10 == 2) suffix = "nd";
    if (place % 10 == 3) suffix = "rd";
  }
  return std::to_string(place) + suffix;
}

// What a capsule replayed to, by its path, size and time of change.
struct CheckedCapsule {
  std::uintmax_t size = 0;
  fs::file_time_type changed;
  CapsuleVerdict verdict;
};

}  // namespace

Result<void> RunScores::checkEntry(const session::ScoreEntry& entry) {
  static std::mutex mutex;
  static std::map<std::string, CheckedCapsule> checked;
  std::error_code error;
  const fs::file_status kind = fs::status(entry.capsule, error);
  if (error || !fs::exists(kind)) return Failure{"its capsule " + entry.capsule + " is not there"};
  if (!fs::is_regular_file(kind)) return Failure{"its capsule " + entry.capsule + " is not a file"};
  CheckedCapsule capsule;
  // Size and time are read before the replay. If the file changes while it replays, the verdict is
  // stored under the old values and the next call replays it again.
  capsule.size = fs::file_size(entry.capsule, error);
  capsule.changed = fs::last_write_time(entry.capsule, error);
  bool known = false;
  {
    // The lock covers only the lookup, so other entries can be checked during a long replay. Two
    // callers may then replay the same capsule, and the later verdict is kept.
    const std::lock_guard lock(mutex);
    const auto found = checked.find(entry.capsule);
    if (found != checked.end() && found->second.size == capsule.size &&
        found->second.changed == capsule.changed) {
      capsule = found->second;
      known = true;
    }
  }
  if (!known) {
    capsule.verdict = verifyCapsuleFile(entry.capsule);
    const std::lock_guard lock(mutex);
    // Failed verdicts are kept too; the entry's own score and sector are compared afterwards,
    // outside the cache.
    checked[entry.capsule] = capsule;
  }
  const CapsuleVerdict& verdict = capsule.verdict;
  if (!verdict.verified()) {
    return Failure{"its capsule does not replay: " + firstLine(verdict.reason)};
  }
  if (verdict.score != entry.score || verdict.sector != entry.sector) {
    return Failure{"its capsule replays to score " + std::to_string(verdict.score) + ", sector " +
                   std::to_string(verdict.sector) + ", not to score " +
                   std::to_string(entry.score) + ", sector " + std::to_string(entry.sector)};
  }
  return {};
}

RunScores::RunScores(session::Session& session, std::optional<fs::path> dataFolder)
    : watch_(session), folder_(std::move(dataFolder)) {}

RunScores::~RunScores() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so the worker cannot miss it between testing its condition and going to
    // sleep. The join then lasts until the queue is empty.
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::optional<fs::path> RunScores::scoresFile() const {
  if (!folder_) return std::nullopt;
  return session::scoresFilePath(*folder_);
}

void RunScores::checkpoint() {
  // The flag spares the mutex at checkpoints with no result waiting.
  if (resultsWaiting_.load(std::memory_order_acquire)) handOnResults();
  std::optional<RunWatch::Ended> ended = watch_.checkpoint();
  if (!ended || !folder_) return;
  Check job;
  job.capsule = std::move(ended->capsule);
  job.entry = std::move(ended->entry);
  job.run = ended->run;
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    // Counts the job until its result is stored. An empty queue is not enough for waitForChecks(),
    // as the last job may still be replaying.
    ++busy_;
    // The worker starts with the first job, and only once. It blocks on the mutex until this block
    // ends.
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  wake_.notify_one();
}

void RunScores::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to check
    const Check job = std::move(queue_.front());
    queue_.pop_front();
    // Released for the replay, so that checkpoint() can queue another run without holding up the
    // game.
    lock.unlock();
    Outcome result = check(job);
    lock.lock();
    results_.push_back(std::move(result));
    --busy_;
    resultsWaiting_.store(true, std::memory_order_release);
    done_.notify_all();
  }
}

RunScores::Outcome RunScores::check(const Check& job) {
  Outcome result;
  result.entry = job.entry;
  // checkpoint() queues nothing without a folder, so folder_ has a value here.
  const fs::path file = capsulePath(*folder_);
  result.entry.capsule = file.string();
  if (const Result<void> written = port::files::replaceFile(file, job.capsule); !written) {
    result.problem = written.reason();
    return result;
  }
  // The run's splits come from the same replay: they are as good as the capsule.
  session::RunTimer timer;
  const CapsuleVerdict verdict =
      verifyCapsuleFile(file.string(), [&](const Game& game) { timer.observe(game); });
  if (stopRequested() != 0) {
    // A stop signal ends the replay too: it proved nothing, and the capsule may yet.
    result.problem = "the program was stopped before the replay ended; the run is kept in " +
                     file.string();
    return result;
  }
  if (!verdict.verified()) {
    // The capsule stays: it shows what did not replay.
    result.problem = firstLine(verdict.reason) + " (the capsule is " + file.string() + ")";
    return result;
  }
  result.verified = true;
  std::ostringstream warnings;
  // Only a run that nothing helped can be the best to race.
  if (!job.entry.assisted && !timer.splits().empty()) {
    session::BestRun best;
    best.gameSpeed = job.entry.gameSpeed;
    best.splits = timer.splits();
    best.date = job.entry.date;
    // Splits are recorded before the score and whatever becomes of it: a run outside the ten best
    // can still have the best splits.
    result.newBest = session::recordBest(*folder_, std::move(best), job.capsule, warnings);
  }
  const fs::path scores = session::scoresFilePath(*folder_);
  const auto earlier = listedCapsules_.find(job.run);
  // If a run was listed at the ending and now ends again, this is its first capsule's path, and
  // recordScore() is told which entry gives way. Empty for a run not listed before.
  const std::string replacing = earlier == listedCapsules_.end() ? "" : earlier->second;
  const session::Recorded recorded =
      session::recordScore(scores, result.entry, warnings, replacing);
  result.problem = warnings.str();
  std::error_code ignored;
  switch (recorded.outcome) {
    case session::Recorded::Outcome::NotSaved:
      // The capsule is the run's only proof now: it stays, and the player is told where.
      result.unsaved = true;
      result.problem = recorded.reason;
      return result;
    case session::Recorded::Outcome::NotListed:
      // Ten better runs are on disk: this capsule proves nothing the table needs.
      fs::remove(file, ignored);
      return result;
    case session::Recorded::Outcome::Listed:
      break;
  }
  result.listed = true;
  // The earlier capsule goes only once the new entry is listed; on the two returns above, it and
  // its place in the map stay.
  if (!replacing.empty()) fs::remove(replacing, ignored);
  listedCapsules_[job.run] = file.string();
  const std::vector<session::ScoreEntry> entries =
      session::loadScores(scores).table.list(result.entry.gameSpeed, result.entry.assisted);
  // The table keeps its times to a tenth of a second: the capsule names the run.
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& listed) {
    return listed.capsule == result.entry.capsule;
  });
  // The index counts from 0: the third entry is at 2 and gets place 3. Place stays 0 if the
  // capsule is not found, which describe() words without a rank.
  if (found != entries.end()) result.place = static_cast<std::size_t>(found - entries.begin()) + 1;
  return result;
}

void RunScores::handOnResults() {
  std::vector<Outcome> results;
  {
    const std::lock_guard lock(mutex_);
    // Swapped out under the lock and told after it, so a slow listener does not block the worker.
    // Without a listener the results are dropped.
    results.swap(results_);
    resultsWaiting_.store(false, std::memory_order_relaxed);
  }
  if (!onResult_) return;
  for (const Outcome& result : results) onResult_(result);
}

void RunScores::waitForChecks() {
  {
    // The inner block frees the mutex before handOnResults() locks it again; a std::mutex cannot
    // be locked twice by one thread.
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
  }
  handOnResults();
}

std::string RunScores::describe(const Outcome& result) {
  const session::ScoreEntry& entry = result.entry;
  std::string text = "Score " + std::to_string(entry.score);
  if (!result.verified) return text + " not verified: " + result.problem;
  if (result.unsaved) {
    return text + " verified, but your score could not be saved: " + result.problem +
           "; the run is kept in " + entry.capsule;
  }
  const std::string list =
      std::string(entry.gameSpeed == 2 ? "Fast" : "Slow") + (entry.assisted ? ", assisted" : "");
  const std::string best = result.newBest ? "; your best splits" : "";
  if (!result.listed) return text + " verified; not among the ten best (" + list + ")" + best;
  if (result.place == 0) return text + " verified: in the table (" + list + ")" + best;
  return text + " verified: " + ordinal(result.place) + " in the table (" + list + ")" + best;
}

}  // namespace vexar::script
