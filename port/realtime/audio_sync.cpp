#include "port/realtime/audio_sync.h"

#include <algorithm>
#include <cmath>

namespace vexar::port {

AudioStep decideAudioStep(int64_t drift_ns, bool firstBlock, bool endedSilent,
                          const AudioSyncLimits& limits) {
  if (firstBlock) return AudioStep::QuietJump;
  if (drift_ns > limits.ahead_ns || drift_ns < -limits.behind_ns) return AudioStep::Jump;
  const bool off = drift_ns > limits.quiet_ns || drift_ns < -limits.quiet_ns;
  return off && endedSilent ? AudioStep::QuietJump : AudioStep::Continue;
}

namespace {

// How many blocks of `block_ns` a window of `window_ns` holds: at least one.
int blocksIn(int64_t window_ns, int64_t block_ns) {
  return static_cast<int>(std::max<int64_t>(1, window_ns / std::max<int64_t>(1, block_ns)));
}

}  // namespace

double RateFollower::update(int64_t wall_ns, int64_t drift_ns, int64_t block_ns) {
  if (havePrevious_ && previousBlock_ns_ > 0) {
    const int64_t gap_ns = wall_ns - previousWall_ns_;
    if (gap_ns >= 0 && gap_ns <= limits_.stall_ns) {
      // A running average of the gaps: the jitter of single gaps cancels out over the window
      // (a late callback makes the next gap short), so the pace settles within a few parts in
      // ten thousand. Until the window has filled, the average is over all gaps so far.
      paceSamples_ = std::min(paceSamples_ + 1, blocksIn(limits_.paceWindow_ns, block_ns));
      const double measured =
          std::clamp(static_cast<double>(gap_ns) / static_cast<double>(previousBlock_ns_),
                     1.0 - limits_.gapRange, 1.0 + limits_.gapRange);
      pace_ += (measured - pace_) / paceSamples_;
    }
  }
  if (drift_ns >= -limits_.goodDrift_ns && drift_ns <= limits_.goodDrift_ns) goodPace_ = pace_;
  havePrevious_ = true;
  previousWall_ns_ = wall_ns;
  previousBlock_ns_ = block_ns;

  smoothedDrift_ns_ += (static_cast<double>(drift_ns) - smoothedDrift_ns_) /
                       blocksIn(limits_.driftWindow_ns, block_ns);
  const double pace = std::clamp(pace_, 1.0 - limits_.paceRange, 1.0 + limits_.paceRange);
  // Ahead of `wanted` (drift > 0): render a little less game time per block, and the other way.
  const double correction =
      std::clamp(-smoothedDrift_ns_ / static_cast<double>(limits_.correction_ns),
                 -limits_.correctionRange, limits_.correctionRange);
  const double target = pace + correction;
  rate_ =
      rateFree_ ? target : std::clamp(target, rate_ - limits_.rateStep, rate_ + limits_.rateStep);
  rateFree_ = false;
  return rate_;
}

void RateFollower::jumped() {
  smoothedDrift_ns_ = 0.0;
  rateFree_ = true;
  pace_ = goodPace_;
}

void Headroom::update(int64_t margin_ns, int64_t now_ns) {
  if (!started_) {
    started_ = true;
    calmSince_ns_ = now_ns;
  }
  if (margin_ns < limits_.lowMargin_ns) {
    calmSince_ns_ = now_ns;
    if (raised_ && now_ns - lastRaise_ns_ < limits_.settle_ns) return;
    const int64_t step_ns = std::max(limits_.step_ns, limits_.lowMargin_ns - margin_ns);
    headroom_ns_ = std::min(limits_.most_ns, headroom_ns_ + step_ns);
    raised_ = true;
    lastRaise_ns_ = now_ns;
    return;
  }
  if (headroom_ns_ > 0 && now_ns - calmSince_ns_ >= limits_.calm_ns) {
    headroom_ns_ = std::max<int64_t>(0, headroom_ns_ - limits_.shrink_ns);
    calmSince_ns_ = now_ns;
  }
}

int64_t StretchedRender::position_ns() const {
  // The read point lies (3 - fraction) of the synthesiser's samples before its next one.
  return synth_.position_ns() - std::llround((3.0 - fraction_) * synth_.sampleSpan_ns());
}

float StretchedRender::next() { return scratch_[scratchNext_++]; }

void StretchedRender::renderChunk(double rate, float* out, std::size_t count) {
  // First how many of the synthesiser's samples the chunk reads (the same sums as below, so the
  // count is exact), then those in one go, then the interpolation.
  std::size_t needed = 0;
  double fraction = fraction_;
  for (std::size_t i = 0; i < count; ++i) {
    fraction += rate;
    while (fraction >= 1.0) {
      fraction -= 1.0;
      ++needed;
    }
  }
  synth_.render(scratch_.data(), needed);
  scratchNext_ = 0;

  std::array<float, 4>& h = history_;
  // Silence in and around the chunk (the menu, most of a room): silence out, and the read point
  // moved on as the interpolation below would have moved it.
  const auto isSilent = [](float sample) { return sample == 0.0f; };
  if (std::all_of(h.begin(), h.end(), isSilent) &&
      std::all_of(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(needed),
                  isSilent)) {
    std::fill(out, out + count, 0.0f);
    fraction_ = fraction;
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Catmull-Rom between h[1] and h[2]: continuous in value and slope, exact at fraction 0,
    // zero where the wave is silent.
    const double f = fraction_;
    const double h0 = h[0], h1 = h[1], h2 = h[2], h3 = h[3];
    const double c1 = 0.5 * (h2 - h0);
    const double c2 = h0 - 2.5 * h1 + 2.0 * h2 - 0.5 * h3;
    const double c3 = 0.5 * (h3 - h0) + 1.5 * (h1 - h2);
    out[i] = static_cast<float>(((c3 * f + c2) * f + c1) * f + h1);
    fraction_ += rate;
    while (fraction_ >= 1.0) {
      fraction_ -= 1.0;
      h = {h[1], h[2], h[3], next()};
    }
  }
}

void StretchedRender::render(double rate, float* out, std::size_t count) {
  // A sane rate whatever the caller's arithmetic: never backwards, never a runaway.
  const double r = std::isfinite(rate) ? std::clamp(rate, 0.5, 1.5) : 1.0;
  while (count > 0) {
    const std::size_t n = std::min(count, kChunk);
    renderChunk(r, out, n);
    out += n;
    count -= n;
  }
}

void StretchedRender::renderAt(int64_t t_ns, double rate, float* out, std::size_t count) {
  // Land the read point on t_ns: history_[1] is the synthesiser's sample at t_ns, two follow,
  // and the one before stands in for its own past (a jump is no band-limited edge anyway).
  const auto halfSample_ns = std::llround(0.5 * synth_.sampleSpan_ns());
  const int64_t difference = t_ns - position_ns();
  if (difference > halfSample_ns || difference < -halfSample_ns) {
    synth_.seek(t_ns);
    synth_.render(history_.data() + 1, history_.size() - 1);
    history_[0] = history_[1];
    fraction_ = 0.0;
  }
  render(rate, out, count);
}

}  // namespace vexar::port
