#include "port/realtime/pacing_policy.h"

#include <algorithm>

namespace vexar::platform {

PacingAction decidePacing(int64_t game_ns, int64_t wall_ns, const PacingLimits& limits) {
  const int64_t lead_ns = game_ns - wall_ns;
  if (lead_ns > limits.slack_ns) return PacingAction::Sleep;
  if (-lead_ns > limits.stall_ns) return PacingAction::Rebase;
  return PacingAction::Run;
}

int sleepMilliseconds(int64_t lead_ns, bool presentWaiting, int64_t untilPresent_ns,
                      const PacingLimits& limits) {
  int64_t sleep_ns = std::min(lead_ns, limits.maxSleep_ns);
  if (presentWaiting) sleep_ns = std::min(sleep_ns, untilPresent_ns);
  const int64_t milliseconds = (sleep_ns + 999'999) / 1'000'000;
  return static_cast<int>(std::max<int64_t>(1, milliseconds));
}

}  // namespace vexar::platform
