#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/pc/result.h"
#include "port/menu/port_menu.h"
#include "port/menu/practice_view.h"
#include "port/script/ghost.h"
#include "port/session/best_splits.h"
#include "port/session/run_timer.h"
#include "port/session/session.h"

namespace vexar::play {

// What practice reads, where a host keeps it: the best run of each game speed with its
// capsule, and the capsules the menu offers as ghosts (the window: the data folder; the page:
// the browser's storage).
class PracticeRecords {
 public:
  struct Capsule {
    std::string name;  // in messages: a path, or what the host calls it
    std::string text;
  };
  virtual ~PracticeRecords() = default;
  // The best run at game speed `gameSpeed` (1 Slow, 2 Fast), if there is one yet.
  virtual std::optional<session::BestRun> best(int gameSpeed) = 0;
  virtual Result<Capsule> bestCapsule(int gameSpeed) = 0;
  // The ghosts the menu offers besides off and the best, newest first: each an id that
  // capsule() reads, whose last part is the menu's name for it.
  virtual std::vector<std::string> ghosts() = 0;
  virtual Result<Capsule> capsule(const std::string& ghost) = 0;
};

// The window's records: splits.toml and the bests' capsules in the data folder, and its
// capsules/ (the newest runs the scores kept); without a data folder, only a capsule by its
// path (--ghost FILE).
class FolderRecords final : public PracticeRecords {
 public:
  explicit FolderRecords(std::optional<std::filesystem::path> dataFolder)
      : folder_(std::move(dataFolder)) {}
  std::optional<session::BestRun> best(int gameSpeed) override;
  Result<Capsule> bestCapsule(int gameSpeed) override;
  std::vector<std::string> ghosts() override;
  Result<Capsule> capsule(const std::string& ghost) override;

 private:
  std::optional<std::filesystem::path> folder_;
};

// Practice, for any host: the run's timer with its splits against the best run at the game's
// speed, shown in a corner when the player chooses it, and the ghost of a run to race (the best
// at the game's speed, or a capsule), drawn where its hero was at this moment of its run. The
// host asks for what to show (fillView) where it draws its overlay; the menu's Practice page
// gets the Timer and Ghost entries, each change saved ([play] timer, ghost). It only looks at
// the game.
class Practice : public session::SessionObserver {
 public:
  struct Options {
    bool timer = false;  // [play] timer
    // [play] ghost: "off", "best", or a capsule's id (--ghost FILE for this run).
    std::string ghost = "off";
    std::ostream* warnings = nullptr;    // why a ghost cannot be raced, once
    PracticeRecords* records = nullptr;  // none: no bests to compare with, no ghost
    // The ghost on a thread of its own, or stepped on the game's (a host with one thread).
    script::GhostMode ghostMode = script::GhostMode::Thread;
    // Saves a setting the player changed ("play.timer", "true"); a failure is the menu's status.
    std::function<Result<void>(const std::string& name, const std::string& value)> save;
  };

  Practice(session::Session& session, Options options);
  ~Practice() override;
  Practice(const Practice&) = delete;
  Practice& operator=(const Practice&) = delete;

  // At every checkpoint of the game.
  void checkpoint();
  void restored() override;

  // The timer's lines and the ghost as they stand now.
  void fillView(port::PracticeView& view);
  void addMenuEntries(port::PortMenu& menu);
  // The Practice page's entries this adds, by their labels (a host that outlives a game takes
  // them out with it).
  static constexpr std::string_view kGhostEntry = "Ghost";
  static constexpr std::string_view kTimerEntry = "Timer and splits";

  const session::RunTimer& timer() const { return timer_; }

 private:
  void loadBest();
  void openGhost();
  void setGhost(const std::string& choice);

  session::Session& session_;
  Options options_;
  session::RunTimer timer_;
  int64_t runStart_ns_ = -1;  // the run the best was loaded for
  std::optional<session::BestRun> best_;
  std::unique_ptr<script::GhostRace> race_;
  std::string raced_;               // what race_ is the ghost of: "best-N" or the capsule's id
  std::string ghostFile_;           // the capsule named for this run or in the settings
  std::vector<std::string> files_;  // the capsules the menu offers, in its order
};

}  // namespace vexar::play
