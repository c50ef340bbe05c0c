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

// Practice, for any host: the run's timer with its splits against the best run at the game's
// speed (splits.toml), shown in a corner when the player chooses it, and the ghost of a run to
// race (the best at the game's speed, or a capsule), drawn where its hero was at this moment
// of its run. The host asks for what to show (fillView) where it draws its overlay; the
// menu's Practice page gets the Timer and Ghost entries, each change saved ([play] timer,
// ghost). It only looks at the game.
class Practice : public session::SessionObserver {
 public:
  struct Options {
    bool timer = false;  // [play] timer
    // [play] ghost: "off", "best", or a capsule's path (--ghost FILE for this run).
    std::string ghost = "off";
    std::ostream* warnings = nullptr;  // why a ghost cannot be raced, once
    std::optional<std::filesystem::path> dataFolder;  // none: no bests to compare with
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

  // The timer's lines (and, in time, the ghost) as they stand now.
  void fillView(port::PracticeView& view);
  void addMenuEntries(port::PortMenu& menu);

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
  std::string raced_;  // what race_ is the ghost of: "best-N" or the capsule's path
  std::string ghostFile_;  // the capsule named for this run or in the settings
  std::vector<std::string> files_;  // the capsules the menu offers, in its order
};

}  // namespace vexar::play
