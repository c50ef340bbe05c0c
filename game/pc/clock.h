#pragma once

#include <cstdint>

#include "game/pc/pacing.h"

namespace vexar::pc {

// Told by the clock whenever game time may move on. The headless backend's script runner and the
// window backend's pacing live behind this: the runner checks its conditions and feeds keys, the
// window presents, sleeps until wall time catches up and pumps events. Both may throw RunStopped.
class ClockListener {
 public:
  virtual ~ClockListener() = default;
  // Called at the start of every platform operation, before it takes effect, and between the
  // slices of every wait.
  virtual void onCheckpoint() = 0;
};

// The one virtual clock of the emulated PC, in nanoseconds since the program started.
//
// Game time moves only through spend(): every platform operation spends its cost from the
// CostTable, and the waits spend time slice by slice until their condition holds.
class Clock {
 public:
  // The PC's system timer: 1193182 Hz / 65536, about 18.2065 ticks a second.
  static constexpr int64_t kPitHz = 1'193'182;
  static constexpr int64_t kTickDivisor = 65'536;
  // The longest step a wait takes between two checkpoints (1 ms), so that keys, conditions and
  // presents are seen promptly even inside a long tune.
  static constexpr int64_t kWaitSlice_ns = 1'000'000;

  explicit Clock(const CostTable& costs = gameCosts()) : costs_(costs) {}

  int64_t now_ns() const { return now_ns_; }
  double now_s() const { return static_cast<double>(now_ns_) * 1e-9; }
  const CostTable& costs() const { return costs_; }

  void setListener(ClockListener* listener) { listener_ = listener; }
  ClockListener* listener() const { return listener_; }

  // The start of an operation: lets the listener act before the operation takes effect.
  void checkpoint() {
    if (listener_ != nullptr) listener_->onCheckpoint();
  }

  // Advances game time by `cost_ns` (no checkpoint).
  void spend(int64_t cost_ns) {
    if (cost_ns > 0) now_ns_ += cost_ns;
  }

  // Advances game time to `until_ns` in slices, with a checkpoint before each slice.
  void waitUntil(int64_t until_ns);

  // System-timer ticks: the tick count at a time, and the time at which a tick count begins.
  static int64_t tickAt(int64_t t_ns);
  static int64_t tickStart_ns(int64_t tick);

  // Waits round(seconds x 18.2065) ticks, each ending at the next tick boundary, so the first
  // tick may be short. Less than half a tick waits nothing.
  void waitSeconds(double seconds);

  // One counted idle loop of `iterations` empty passes ("count from 1 to n doing nothing").
  void idle(int iterations);

  // The fixed logic cost of one pass of a play loop (its tests and arithmetic).
  void chargeLoopLogic();

  // Save states: sets game time back (or on) to a moment copied earlier. Only a save state's
  // restore calls this, while no operation is under way.
  void restoreTime(int64_t now_ns) { now_ns_ = now_ns; }

 private:
  const CostTable& costs_;
  ClockListener* listener_ = nullptr;
  int64_t now_ns_ = 0;
};

}  // namespace vexar::pc
