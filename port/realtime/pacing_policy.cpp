#include "port/realtime/pacing_policy.h"

#include <algorithm>

namespace vexar::port {

PacingAction decidePacing(int64_t lead_ns, const PacingLimits& limits) {
  if (-lead_ns > limits.stall_ns || lead_ns > limits.leap_ns) return PacingAction::Rebase;
  if (lead_ns > limits.runAhead_ns) return PacingAction::Sync;
  return PacingAction::Run;
}

std::optional<int64_t> presentTime(const DrawnSince& drawn, int64_t game_ns, int64_t refreshedAt_ns,
                                   const PacingLimits& limits, bool atKeyRead) {
  std::optional<int64_t> at_ns;
  if (game_ns - drawn.last_ns >= limits.quiet_ns) {
    // Still since its last change: its picture is the same all the way to now.
    at_ns = std::max(drawn.last_ns + limits.quiet_ns, refreshedAt_ns);
  } else if (game_ns - drawn.first_ns >= limits.mostDelay_ns) {
    at_ns = std::max(game_ns, refreshedAt_ns);
  } else if (atKeyRead) {
    // A game reads the keyboard between its frames, not in the middle of one: the frame is done.
    at_ns = std::max(game_ns, refreshedAt_ns);
  }
  if (at_ns && *at_ns > game_ns) return std::nullopt;  // not yet: the game goes on meanwhile
  return at_ns;
}

int waitMilliseconds(int64_t wait_ns, const PacingLimits& limits) {
  const int64_t capped_ns = std::min(wait_ns, limits.maxWait_ns);
  const int64_t milliseconds = (capped_ns + 999'999) / 1'000'000;
  return static_cast<int>(std::max<int64_t>(1, milliseconds));
}

}  // namespace vexar::port
