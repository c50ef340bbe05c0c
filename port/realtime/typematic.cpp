#include "port/realtime/typematic.h"

#include <cmath>

namespace vexar::port {

void Typematic::keyDown(PhysicalKey physical, const pc::PcKey& key, int64_t t_ns) {
  held_ = Held{physical, key, t_ns, 0};
}

void Typematic::keyUp(PhysicalKey physical) {
  if (held_ && held_->physical == physical) held_.reset();
}

int64_t Typematic::repeatTime_ns(int64_t down_ns, int64_t repeatsDone) {
  // From the count, not by adding a rounded period, so that a long hold does not drift.
  const double sinceFirst_ns = static_cast<double>(repeatsDone) * 1e9 / kRate_hz;
  return down_ns + kDelay_ns + std::llround(sinceFirst_ns);
}

std::optional<pc::PcKey> Typematic::nextRepeat(int64_t now_ns) {
  if (!held_) return std::nullopt;
  if (repeatTime_ns(held_->down_ns, held_->repeatsDone) > now_ns) return std::nullopt;
  ++held_->repeatsDone;
  return held_->key;
}

}  // namespace vexar::port
