#pragma once

// The window's pacing decisions as pure functions of game time and wall time, tested without a
// display. The window backend measures, these decide.
//
// Game time is the virtual clock; wall time is the host's monotonic clock minus an origin, so
// that the two agree while the game keeps pace. Every platform operation advances game time at
// once by its cost; the window then waits until wall time has caught up, so the game runs at the
// speed the cost table gives it.

#include <cstdint>

namespace vexar::platform {

struct PacingLimits {
  // Game time may run this far ahead before the window sleeps: below a millisecond a sleep
  // would cost more than it saves, and the sound's latency covers it.
  int64_t slack_ns = 2'000'000;
  // Wall time may run this far ahead (the game was held up: a dragged window, a slow disk, a
  // debugger) before the window gives up catching up and moves the origin instead.
  int64_t stall_ns = 100'000'000;
  // The longest single sleep, so that events are pumped at least this often.
  int64_t maxSleep_ns = 10'000'000;
};

enum class PacingAction {
  Run,     // in step: go on
  Sleep,   // game time is ahead: present if due, then sleep
  Rebase,  // wall time ran far ahead: shift the origin so the two agree again
};

// What to do when game time is `game_ns` and wall time (since the origin) is `wall_ns`.
PacingAction decidePacing(int64_t game_ns, int64_t wall_ns, const PacingLimits& limits);

// How long to sleep now: until game time is due (`lead_ns` ahead), but no longer than the
// longest sleep, and, if a changed screen waits for its present, no longer than until the
// present is allowed (`untilPresent_ns`, 0 when it is allowed now). In whole milliseconds, the
// unit of the host's event wait, rounded up and at least one, so the loop never spins.
int sleepMilliseconds(int64_t lead_ns, bool presentWaiting, int64_t untilPresent_ns,
                      const PacingLimits& limits);

// Decides which checkpoints do any work. Most checkpoints come microseconds of game time apart;
// reading the host clock at each would cost more than the operations themselves. A checkpoint is
// serviced when game time has moved by `step_ns` since the last serviced one, or after
// `maxSkipped` checkpoints in a row were skipped (operations that cost no time).
class CheckpointGate {
 public:
  static constexpr int64_t kStep_ns = 1'000'000;
  static constexpr int kMaxSkipped = 64;

  bool due(int64_t game_ns) {
    if (game_ns - lastServiced_ns_ < kStep_ns && ++skipped_ < kMaxSkipped) return false;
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

}  // namespace vexar::platform
