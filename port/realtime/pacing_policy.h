#pragma once

// The pacer's decisions as pure functions of game time and the host's clock, tested without a
// host. The pacer (pacer.h) measures, these decide.
//
// Every platform operation advances game time at once by its cost. The pacer lets the game run
// on ahead of the host's clock, a little, and then stops it at a sync: it sleeps until the
// host's clock has caught up with game time and lets the game run on. So the game's many small
// operations cost one sleep per sync, not one each. A changed picture is presented when the
// host's clock reaches the game time it stood at, which the game has run past by then.

#include <cstdint>
#include <optional>

namespace vexar::port {

struct PacingLimits {
  // When the game reads the keyboard, the host's keys were last taken at most this long before
  // (in game time): else the pacer stops it there until the host's clock has caught up, and the
  // read finds every key pressed meanwhile. A key reaches the game at most this late after its
  // next read. As long as the longest single cost of the game (a play loop's logic, 20 ms), so a
  // play frame costs no more syncs than it must.
  int64_t keyLag_ns = 20'000'000;
  // Between reads of the keyboard, game time may run this far ahead of the host's clock (in host
  // time) before the pacer stops it: longer than a pass of the options menu (41 ms, one read),
  // so that the menu costs one sleep a pass; short enough that the port's own keys (the menu,
  // Pause) act within a few frames.
  int64_t runAhead_ns = 60'000'000;
  // When the game waits for the host's clock, the wait ends this much before game time instead
  // of level with it (0: level). A sound device that pulls what the game has reached (the
  // window's) then still finds this much queued ahead of it when the game's thread is woken
  // late, as a busy machine wakes it now and then. Only worth it where the game also runs past
  // its pictures (PacerOptions::runsPastPictures), or every picture's present brings it level
  // again.
  int64_t waitLead_ns = 0;
  // The same at a read of the keyboard that waits for the host's keys (no more than
  // waitLead_ns): the read finds them this old.
  int64_t keyWaitLead_ns = 0;
  // A changed picture is presented once it has stood still this long in game time: the game
  // draws a frame in several operations (the menu's walkers are erased, then put back one by
  // one, 5 ms apart), and a present in between would show it half drawn. Longer than any one
  // drawing operation of a frame (a block put, 5 ms), shorter than the stillest stretch of the
  // options menu's pass (its key poll and idle count, 9 ms)...
  int64_t quiet_ns = 7'000'000;
  // ...or, while it keeps changing, once its first change is this old: a wipe or a flashing
  // screen is still seen moving, a picture every two refreshes or so.
  int64_t mostDelay_ns = 30'000'000;
  // The host's clock may run this far ahead of game time (the game was held up: a dragged
  // window, a slow disk, a debugger) before the pacer gives up catching up and moves the origin
  // instead.
  int64_t stall_ns = 100'000'000;
  // Game time this far ahead of the host's clock was not spent by the game (no operation costs
  // more than 30 ms) but set (a save state restored): the pacer moves the origin rather than
  // sleep it off.
  int64_t leap_ns = 1'000'000'000;
  // While the game is behind and never sleeps, the host's events are still taken this often.
  int64_t pumpEvery_ns = 1'000'000;
  // The longest single wait: a host that must do work of its own between waits (the page feeds
  // its sound queue) says how often.
  int64_t maxWait_ns = 100'000'000;
};

enum class PacingAction {
  Run,     // in step, or ahead by no more than the run-ahead: go on
  Sync,    // ahead by more: sleep until the host's clock reaches game time
  Rebase,  // the host's clock ran far ahead (or game time leapt): move the origin to agree again
};

// What to do at a checkpoint where game time is `lead_ns` ahead of the host's clock (negative:
// behind; in host time).
PacingAction decidePacing(int64_t lead_ns, const PacingLimits& limits);

// The screen was drawn on since the last present: the game times of the first and the last
// checkpoints that saw it drawn on.
struct DrawnSince {
  int64_t first_ns = 0;
  int64_t last_ns = 0;
};

// When to present a picture drawn on (`drawn`), now that the game has got to `game_ns`: the
// game time whose picture it is, at or before `game_ns`, or nothing yet. A picture that has
// stood still for `quiet_ns` is presented as it stood then; one that keeps changing, as it is
// now once its first change is `mostDelay_ns` old; and when the game reads the keyboard
// (`atKeyRead`), which it does between frames, as it is now. Never before `refreshedAt_ns`, the
// game time a refresh after the last present.
std::optional<int64_t> presentTime(const DrawnSince& drawn, int64_t game_ns, int64_t refreshedAt_ns,
                                   const PacingLimits& limits, bool atKeyRead = false);

// A wait of `wait_ns` in the whole milliseconds of a host's event wait: rounded up, so that the
// pacer never wakes before it is due and never spins, and no longer than the longest wait.
int waitMilliseconds(int64_t wait_ns, const PacingLimits& limits);

// Decides which checkpoints do any work. Most checkpoints come microseconds of game time apart;
// reading the host clock at each would cost more than the operations themselves. A checkpoint is
// serviced when game time has moved by `step_ns` since the last serviced one (or back), or after
// `maxSkipped` checkpoints in a row were skipped (operations that cost no time).
class CheckpointGate {
 public:
  static constexpr int64_t kStep_ns = 1'000'000;
  static constexpr int kMaxSkipped = 64;

  bool due(int64_t game_ns) {
    // Game time set back (a save state restored) is serviced at once, as a step forward is.
    const int64_t moved_ns = game_ns - lastServiced_ns_;
    if (moved_ns >= 0 && moved_ns < kStep_ns && ++skipped_ < kMaxSkipped) return false;
    lastServiced_ns_ = game_ns;
    skipped_ = 0;
    return true;
  }
  // The next checkpoint is serviced whatever the time (after a pause, a rebase).
  void reset() { lastServiced_ns_ = kNever; }

 private:
  static constexpr int64_t kNever = INT64_MIN / 2;
  int64_t lastServiced_ns_ = kNever;
  int skipped_ = 0;
};

}  // namespace vexar::port
