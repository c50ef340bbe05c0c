#include "port/realtime/sound_follower.h"

#include <algorithm>

namespace vexar::port {

SoundFollower::SoundFollower(pc::ToneSynth& synth, int64_t latency_ns,
                             const AudioSyncLimits& limits, const HeadroomLimits& headroom)
    : latency_ns_(latency_ns), limits_(limits), stretched_(synth), headroom_(headroom) {}

int64_t SoundFollower::meanLatency_ns() const {
  const int64_t blocks = latencyBlocks_.load(std::memory_order_relaxed);
  return blocks == 0 ? 0 : latencySum_ns_.load(std::memory_order_relaxed) / blocks;
}

void SoundFollower::fill(float* out, std::size_t count, int64_t now_ns) {
  if (silent_.load(std::memory_order_relaxed)) {
    // Paused: silence, not the tone that was sounding; the wave stands where it stopped.
    std::fill(out, out + count, 0.0f);
    follower_.interrupt();
    return;
  }
  // Slow motion: game time runs at `speed` x the host's clock, and the synthesiser draws each
  // tone at its pitch over that much more host time. A change of speed places the block afresh,
  // as the first block does: the latency behind game time is now a different span of game time.
  const double speed = speed_.load(std::memory_order_relaxed);
  const bool speedChanged = speed != stretched_.speed();
  if (speedChanged) stretched_.setSpeed(speed);
  const int64_t headroom_ns = headroom_.headroom_ns();
  const int64_t wantedHost_ns =
      now_ns - origin_ns_.load(std::memory_order_relaxed) - latency_ns_ - headroom_ns;
  const int64_t wanted_ns = gameSpanAt(wantedHost_ns, stretched_.speed());
  // The drift in host time, which the limits and the rate are about.
  const int64_t driftGame_ns = stretched_.position_ns() - wanted_ns;
  int64_t drift_ns = hostSpanAt(driftGame_ns, stretched_.speed());
  const auto block_ns = static_cast<int64_t>(count) * 1'000'000'000 / kRate_hz;
  // Moved back by the headroom, the sound may be that much ahead of `wanted` while it glides
  // there: it is no nearer to the game's time than without it. Behind, the latency's bound
  // stands: the headroom takes from what a late callback may fall behind.
  AudioSyncLimits limits = limits_;
  limits.ahead_ns += headroom_ns;
  limits.behind_ns = std::max<int64_t>(limits_.quiet_ns, limits_.behind_ns - headroom_ns);
  const AudioStep step =
      decideAudioStep(drift_ns, firstBlock_ || speedChanged, endedSilent_, limits);
  if (step == AudioStep::Jump) {
    jumps_.fetch_add(1, std::memory_order_relaxed);
    // What broke the sound (a stall, a hold-up) is no measure of the device's pace.
    follower_.interrupt();
  }
  if (step != AudioStep::Continue) {
    follower_.jumped();
    drift_ns = 0;
  }
  const double rate = follower_.update(now_ns, drift_ns, block_ns);
  if (step == AudioStep::Continue) {
    stretched_.render(rate, out, count);
  } else {
    stretched_.renderAt(wanted_ns, rate, out, count);
  }
  firstBlock_ = false;
  // The synthesiser's silence is exact zeros (and so is its stretched reading); a sounding wave
  // is hardly ever exactly zero.
  endedSilent_ = count == 0 || out[count - 1] == 0.0f;
  noteLatency(latency_ns_ + headroom_ns - drift_ns);
  devicePace_.store(follower_.pace(), std::memory_order_relaxed);

  // Sound past the point the game has reached may miss tones it has yet to queue; once it has
  // ended, none is to come.
  if (ended_.load(std::memory_order_relaxed)) return;
  const int64_t marginGame_ns =
      reached_ns_.load(std::memory_order_acquire) - stretched_.position_ns();
  if (marginGame_ns < 0) overruns_.fetch_add(1, std::memory_order_relaxed);
  // The headroom is host time, as the game thread's lateness is.
  const int64_t margin_ns = hostSpanAt(marginGame_ns, stretched_.speed());
  headroom_.update(margin_ns, now_ns);
  if (margin_ns < leastMargin_ns_.load(std::memory_order_relaxed)) {
    leastMargin_ns_.store(margin_ns, std::memory_order_relaxed);
  }
  headroom_ns_.store(headroom_.headroom_ns(), std::memory_order_relaxed);
}

void SoundFollower::noteLatency(int64_t latency_ns) {
  const int64_t blocks = latencyBlocks_.fetch_add(1, std::memory_order_relaxed);
  latencySum_ns_.fetch_add(latency_ns, std::memory_order_relaxed);
  if (blocks == 0 || latency_ns < leastLatency_ns_.load(std::memory_order_relaxed)) {
    leastLatency_ns_.store(latency_ns, std::memory_order_relaxed);
  }
  if (blocks == 0 || latency_ns > mostLatency_ns_.load(std::memory_order_relaxed)) {
    mostLatency_ns_.store(latency_ns, std::memory_order_relaxed);
  }
}

}  // namespace vexar::port
