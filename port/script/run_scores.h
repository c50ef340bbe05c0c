#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "port/session/scores.h"
#include "port/script/run_watch.h"
#include "port/session/session.h"

namespace vexar::script {

// The verified high scores of the runs played in the window. A run begins when the game starts
// a new game and ends at game over, at the ending, or when the player leaves it for the options
// menu. A run that scored is then written as a capsule in the data folder's capsules/ and
// replayed headless on a thread of its own while the game goes on; only if the replay reaches
// the stated end does its score enter the table (scores.toml), and a run that went back to a
// save state or was rewound is entered as assisted, listed apart. The capsule of a run that made
// a list is kept, and so is one whose score could not be saved (a full disk): the player is told
// where it is. Only a capsule known to be needed by no list (ten better runs on disk) is removed. A run that reached the ending and played on is entered
// at the ending and again when it ends: its later entry takes the place of the earlier one.
class RunScores {
 public:
  // What became of a run that ended.
  struct Outcome {
    session::ScoreEntry entry;
    bool verified = false;
    bool listed = false;    // it made its list
    bool newBest = false;   // its splits are the best of its game speed now (splits.toml)
    // Verified, but the table could not be read or written: `problem` says why, and the capsule
    // (entry.capsule) is kept, the run's only proof.
    bool unsaved = false;
    std::size_t place = 0;  // there, from 1
    // Not verified: the replay's complaint, or why the capsule was not written. Verified:
    // warnings about the scores file (one a line), if any.
    std::string problem;
  };

  // Watches the game under `session`, which must keep the state at the first checkpoint of
  // each game time (SessionOptions::keepFirstAtTime). No data folder: no scores.
  RunScores(session::Session& session, std::optional<std::filesystem::path> dataFolder);
  // Waits for the replays still running: a score is never lost to the window's close.
  ~RunScores();
  RunScores(const RunScores&) = delete;
  RunScores& operator=(const RunScores&) = delete;

  // At every checkpoint of the game: sees a run end and hands the results of the replays on.
  void checkpoint();

  // Told of every result, on the game's thread at a checkpoint (or in waitForChecks).
  void onResult(std::function<void(const Outcome&)> listener) { onResult_ = std::move(listener); }
  // Waits until every replay asked for so far has ended, and hands their results on.
  void waitForChecks();

  std::optional<std::filesystem::path> scoresFile() const;
  // Whether a run of the table stands: its capsule is there and replays to the entry's score
  // and sector, or a failure that says why not. A capsule is replayed once a run of the
  // program, and again when its file changes. For session::checkScores.
  static Result<void> checkEntry(const session::ScoreEntry& entry);
  // The message over the picture for a result: "Score 1200 verified: 3rd of 10 (Fast)".
  static std::string describe(const Outcome& result);

 private:
  struct Check {
    std::string capsule;  // the text
    session::ScoreEntry entry;
    int run = 0;  // which run of this watcher's: a second check of one run replaces its entry
  };

  void work();
  Outcome check(const Check& check);
  void handOnResults();

  RunWatch watch_;
  std::optional<std::filesystem::path> folder_;
  std::function<void(const Outcome&)> onResult_;

  // The worker's: the capsule of each run's listed entry.
  std::map<int, std::string> listedCapsules_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Check> queue_;
  std::vector<Outcome> results_;
  std::size_t busy_ = 0;  // checks queued or running
  bool stopping_ = false;
  std::atomic<bool> resultsWaiting_{false};
  std::thread worker_;
};

}  // namespace vexar::script
