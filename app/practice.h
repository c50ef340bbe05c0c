#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "port/menu/port_menu.h"
#include "port/menu/practice_view.h"
#include "port/session/best_splits.h"
#include "port/session/run_timer.h"
#include "port/session/session.h"

namespace vexar::app {

// Practice in the window: the run's timer with its splits against the best run at the game's
// speed (splits.toml), shown in a corner when the player chooses it. The window asks for what
// to show (fillView) where it looks at its events; the menu's Practice page gets the Timer
// entry, each change saved as [play] timer. It only looks at the game.
class Practice : public session::SessionObserver {
 public:
  struct Options {
    bool timer = false;  // [play] timer
    std::optional<std::filesystem::path> dataFolder;  // none: no bests to compare with
    // Saves a setting the player changed ("play.timer", "true"); returns the menu's status.
    std::function<std::optional<std::string>(const std::string& name, const std::string& value)>
        save;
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

  session::Session& session_;
  Options options_;
  session::RunTimer timer_;
  int64_t runStart_ns_ = -1;  // the run the best was loaded for
  std::optional<session::BestRun> best_;
};

}  // namespace vexar::app
