#include "game/pc/clock.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/pc/platform_error.h"

namespace vexar::pc {

namespace {
__extension__ using Int128 = __int128;  // for exact tick arithmetic over hours of game time
}  // namespace

int64_t Clock::tickAt(int64_t t_ns) {
  // t_ns x PIT / (divisor x 1e9), exactly, in 128-bit arithmetic.
  const Int128 scaled = static_cast<Int128>(t_ns) * kPitHz;
  return static_cast<int64_t>(scaled / (static_cast<Int128>(kTickDivisor) * 1'000'000'000));
}

int64_t Clock::tickStart_ns(int64_t tick) {
  // The first nanosecond whose tick count is `tick`: ceil(tick x divisor x 1e9 / PIT).
  const Int128 numerator = static_cast<Int128>(tick) * kTickDivisor * 1'000'000'000;
  return static_cast<int64_t>((numerator + kPitHz - 1) / kPitHz);
}

void Clock::waitUntil(int64_t until_ns) {
  while (now_ns_ < until_ns) {
    checkpoint();
    spend(std::min(kWaitSlice_ns, until_ns - now_ns_));
  }
}

void Clock::waitSeconds(double seconds) {
  if (!(seconds >= 0.0) || seconds > 3600.0) {
    std::ostringstream message;
    message << "waitSeconds(" << seconds << "): seconds must be 0-3600";
    throw PlatformError(message.str());
  }
  checkpoint();
  const auto ticks = static_cast<int64_t>(std::llround(seconds * 18.2065));
  if (ticks == 0) return;
  waitUntil(tickStart_ns(tickAt(now_ns_) + ticks));
}

void Clock::idle(int iterations) {
  if (iterations < 0) {
    throw PlatformError("idle(" + std::to_string(iterations) + "): count must be >= 0");
  }
  checkpoint();
  spend(costs_.idleIteration_ns * iterations);
}

void Clock::chargeLoopLogic() {
  checkpoint();
  spend(costs_.loopLogic_ns);
}

}  // namespace vexar::pc
