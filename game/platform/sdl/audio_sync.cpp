/*
 * Sorts a drift into a step and sizes the nudge, keeping no state between calls.
 */
#include "game/platform/sdl/audio_sync.h"

#include <algorithm>

namespace vexar::platform::sdl {

AudioStep decideAudioStep(int64_t drift_ns, bool firstBlock, bool endedSilent,
                          const AudioSyncLimits& limits) {
  if (firstBlock) return AudioStep::QuietJump;
  // Tested before endedSilent, so a drift this large is a Jump even after silence.
  if (drift_ns > limits.ahead_ns || drift_ns < -limits.behind_ns) return AudioStep::Jump;
  const bool off = drift_ns > limits.quiet_ns || drift_ns < -limits.quiet_ns;
  if (!off) return AudioStep::Continue;
  return endedSilent ? AudioStep::QuietJump : AudioStep::Nudge;
}

int64_t nudgeBy(int64_t drift_ns, const AudioSyncLimits& limits) {
  // A drift of +3 ms gives -0.1 ms; one of -0.04 ms gives +0.04 ms.
  return -std::clamp(drift_ns, -limits.nudge_ns, limits.nudge_ns);
}

}  // namespace vexar::platform::sdl
