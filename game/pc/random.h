#pragma once

#include <cstdint>

#include "game/pc/clock.h"

namespace vexar::pc {

// A uniform pseudo-random source with a fixed seed: every run draws the same numbers, so a
// recorded game replays exactly.
class Random {
 public:
  static constexpr uint64_t kSeed = 0x5645584152ULL;  // "VEXAR"

  explicit Random(Clock& clock) : clock_(clock) {}

  // 0 <= r < 1.
  double randomFraction();

  // Save states: the source's place in its sequence, copied out and put back.
  uint64_t state() const { return state_; }
  void restoreState(uint64_t state) { state_ = state; }

 private:
  Clock& clock_;
  uint64_t state_ = kSeed;
};

}  // namespace vexar::pc
