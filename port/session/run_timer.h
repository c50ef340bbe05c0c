#pragma once

// The run's timer: game time from Play to the end of the run, with a split at each sector's end
// (the hero through its exit chamber) and at the ending. It only looks at the game: whatever it
// shows, the run is the same.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/game.h"

namespace vexar::session {

// Where a run splits, in order.
inline constexpr std::string_view kSplitNames[] = {"Sector 1", "Sector 2", "Sector 3", "Ending"};

struct Split {
  std::string name;
  int64_t time_ns = 0;  // game time from Play

  bool operator==(const Split&) const = default;
};

// The scenes of a run the timer counts, from its new game until the ending, game over or the
// menu.
bool inRun(Scene scene);

class RunTimer {
 public:
  // The game at a checkpoint: a run begins at a new game (Play, the menu's P), splits where the
  // sector changes and at the ending, and ends there, at game over or back in the menu.
  void observe(const Game& game);
  // The game was set back or ahead (a save state, a rewind): the splits after it go; a run that
  // had not begun there is no run yet.
  void restored(const Game& game);

  bool begun() const { return begun_; }
  // The game time Play was pressed at, for the run that began last.
  int64_t start_ns() const { return start_ns_; }
  bool running() const { return running_; }
  // The run's game time: to `now_ns` while it runs, to its end after; 0 before it begins.
  int64_t elapsed_ns(int64_t now_ns) const;
  const std::vector<Split>& splits() const { return splits_; }
  // The game's speed the run is played at (1 Slow, 2 Fast).
  int gameSpeed() const { return gameSpeed_; }

 private:
  void split(int64_t now_ns);

  bool begun_ = false;
  bool running_ = false;
  int64_t start_ns_ = 0;
  int64_t end_ns_ = 0;
  Sector sector_ = Sector::None;
  int gameSpeed_ = 0;
  std::vector<Split> splits_;
};

// A time as the timer shows it: m:ss.cc ("1:05.32"), minutes as many as it takes, the
// hundredths cut (never rounded up past what the run reached).
std::string timerText(int64_t time_ns);
// A difference against the best: "-0:01.25" ahead, "+0:00.40" behind.
std::string differenceText(int64_t difference_ns);

}  // namespace vexar::session
