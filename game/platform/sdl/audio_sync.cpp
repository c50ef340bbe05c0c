#include "game/platform/sdl/audio_sync.h"

namespace vexar::platform::sdl {

AudioStep decideAudioStep(int64_t drift_ns, bool firstBlock, bool endedSilent,
                          const AudioSyncLimits& limits) {
  if (firstBlock) return AudioStep::QuietJump;
  if (drift_ns > limits.ahead_ns || drift_ns < -limits.behind_ns) return AudioStep::Jump;
  const bool off = drift_ns > limits.quiet_ns || drift_ns < -limits.quiet_ns;
  if (off && endedSilent) return AudioStep::QuietJump;
  return AudioStep::Continue;
}

}  // namespace vexar::platform::sdl
