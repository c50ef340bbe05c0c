// Skeleton: the speaker is being written.
#include "game/platform/speaker.h"

#include "game/platform/platform_error.h"

namespace vexar::platform {

// Throws before touching queue_, so tones already queued stay as they were.
void Speaker::playTone(double, double) { throw PlatformError("playTone: not yet"); }
void Speaker::playTune(std::string_view) { throw PlatformError("playTune: not yet"); }
// Empties the queue at once, so queued() returns 0 right after it.
void Speaker::stop() { queue_.clear(); }
// Hands the frequency back unchanged: 440 in gives 440 out.
double Speaker::speakerFrequency(double f) { return f; }
int64_t Speaker::toneDuration_ns(double) { return 0; }
std::size_t Speaker::queued() const { return queue_.size(); }
void Speaker::enqueue(double, int64_t, int64_t) {}
void Speaker::dropFinished() const {}
void Speaker::waitWhileFull() {}

}  // namespace vexar::platform
