#include "game/pc/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace vexar::pc {

namespace {
// Above this fraction of the sample rate a square wave is inaudible and would only alias.
constexpr double kHighestIncrement = 0.45;

constexpr uint8_t kHardEdgesBit = 1;
constexpr uint8_t kPhaseRunsOnBit = 2;
}  // namespace

ToneSynth::ToneSynth(double sampleRate_hz, double amplitude)
    : rate_hz_(sampleRate_hz > 0.0 ? sampleRate_hz : kDefaultRate_hz),
      amplitude_(std::clamp(amplitude, 0.0, 1.0)) {}

// --- Producer side ---

bool ToneSynth::pushEntry(const Entry& entry) {
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  const std::size_t head = head_.load(std::memory_order_acquire);
  if (tail - head >= kRingCapacity) return false;
  ring_[tail % kRingCapacity] = entry;
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

bool ToneSynth::push(const ToneSegment& segment) {
  if (segment.end_ns <= segment.start_ns) return true;  // nothing sounds
  if (!pushEntry(Entry{segment, false})) return false;
  pushedUntil_ns_ = std::max(pushedUntil_ns_, segment.end_ns);
  return true;
}

bool ToneSynth::cut(int64_t t_ns) {
  if (!pushEntry(Entry{ToneSegment{t_ns, t_ns, 0.0}, true})) return false;
  pushedUntil_ns_ = std::min(pushedUntil_ns_, t_ns);
  return true;
}

void ToneSynth::setAmplitude(double amplitude) {
  amplitude_.store(std::clamp(amplitude, 0.0, 1.0), std::memory_order_relaxed);
}

void ToneSynth::setWave(Edges edges, Phase phase) {
  const auto bits = static_cast<uint8_t>((edges == Edges::Hard ? kHardEdgesBit : 0) |
                                         (phase == Phase::RunsOn ? kPhaseRunsOnBit : 0));
  wave_.store(bits, std::memory_order_relaxed);
}

ToneSynth::Edges ToneSynth::edges() const {
  return (wave_.load(std::memory_order_relaxed) & kHardEdgesBit) != 0 ? Edges::Hard
                                                                      : Edges::BandLimited;
}

ToneSynth::Phase ToneSynth::phase() const {
  return (wave_.load(std::memory_order_relaxed) & kPhaseRunsOnBit) != 0 ? Phase::RunsOn
                                                                        : Phase::RestartsEachTone;
}

// --- Consumer side ---

void ToneSynth::drainRing() {
  std::size_t head = head_.load(std::memory_order_relaxed);
  const std::size_t tail = tail_.load(std::memory_order_acquire);
  while (head != tail) {
    const Entry& entry = ring_[head % kRingCapacity];
    if (entry.isCut) {
      applyCut(entry.segment.start_ns);
    } else {
      if (pendingCount_ == kPendingCapacity) break;  // the rest waits in the ring
      pending_[(pendingFirst_ + pendingCount_) % kPendingCapacity] = entry.segment;
      ++pendingCount_;
    }
    ++head;
  }
  head_.store(head, std::memory_order_release);
}

void ToneSynth::applyCut(int64_t t_ns) {
  // Segments are in start order: drop those from the back that start at or after the cut, but
  // never the sounding one, which is only shortened (possibly to the past: it then ends at once).
  const std::size_t keepAtLeast = voiceActive_ ? 1 : 0;
  while (pendingCount_ > keepAtLeast &&
         pending_[(pendingFirst_ + pendingCount_ - 1) % kPendingCapacity].start_ns >= t_ns) {
    --pendingCount_;
  }
  for (std::size_t i = 0; i < pendingCount_; ++i) {
    ToneSegment& segment = pending_[(pendingFirst_ + i) % kPendingCapacity];
    segment.end_ns = std::min(segment.end_ns, t_ns);
  }
}

void ToneSynth::dropPendingFront() {
  pendingFirst_ = (pendingFirst_ + 1) % kPendingCapacity;
  --pendingCount_;
}

double ToneSynth::toSamples(int64_t t_ns) const {
  return static_cast<double>(t_ns - origin_ns_) * rate_hz_ * 1e-9 / speed_;
}

ToneSynth::Voice ToneSynth::voiceOf(const ToneSegment& segment) const {
  return Voice{toSamples(segment.start_ns), toSamples(segment.end_ns),
               segment.frequency_hz / rate_hz_};
}

// A step of `height` at `at` (in samples, within the interval from sample_ to sample_ + 1),
// seen through the two-sample triangle window: the sample being rendered gets the part of the
// step that the window sees before it, the next sample the part it still misses.
void ToneSynth::addStep(double at, double height) {
  const double x = std::clamp(at - static_cast<double>(sample_), 0.0, 1.0);
  nowCorrection_ += height * (1.0 - x) * (1.0 - x) * 0.5;
  carry_ -= height * x * x * 0.5;
  level_ += height;
}

// Takes the ideal wave from sample_ to sample_ + 1, adding a band-limited step for every edge
// on the way: segment starts and ends and the square wave's own half-period edges.
void ToneSynth::advanceInterval() {
  const double intervalEnd = static_cast<double>(sample_ + 1);
  double cursor = static_cast<double>(sample_);
  while (pendingCount_ > 0) {
    const ToneSegment& segment = pending_[pendingFirst_];
    const Voice voice = voiceOf(segment);
    const bool audible = voice.increment > 0.0 && voice.increment < kHighestIncrement;
    if (!voiceActive_) {
      if (voice.end <= cursor) {  // ended before it could begin (cut, or arrived too late)
        dropPendingFront();
        continue;
      }
      if (voice.start > intervalEnd) break;  // silence until it begins
      const double begin = std::max(voice.start, cursor);
      // A segment that arrived late joins in the phase it would have had by now; one that runs
      // on from the segment before it starts in the phase that one ended in.
      const bool runsOn = runOn_ && lastEndKnown_ && segment.start_ns == lastEnd_ns_;
      const double elapsed = runsOn ? lastEndPhase_ + (begin - voice.start) * voice.increment
                                    : (begin - voice.start) * voice.increment;
      phase_ = elapsed - std::floor(elapsed);
      voiceActive_ = true;
      cursor = begin;
      if (audible) addStep(begin, phase_ < 0.5 ? 1.0 : -1.0);
      continue;
    }
    const double target = phase_ < 0.5 ? 0.5 : 1.0;
    const double edge =
        audible ? cursor + std::max(0.0, (target - phase_) / voice.increment) : intervalEnd + 1.0;
    if (std::min(edge, voice.end) > intervalEnd) {
      if (audible) phase_ += (intervalEnd - cursor) * voice.increment;
      break;
    }
    if (voice.end <= edge) {
      const double at = std::max(voice.end, cursor);
      addStep(at, -level_);
      level_ = 0.0;  // exactly, whatever rounding the sum of steps left
      voiceActive_ = false;
      const double endPhase = phase_ + (at - cursor) * voice.increment;
      lastEnd_ns_ = segment.end_ns;
      lastEndPhase_ = endPhase - std::floor(endPhase);
      lastEndKnown_ = audible;
      dropPendingFront();
      cursor = at;
      continue;
    }
    const double newLevel = target == 0.5 ? -1.0 : 1.0;
    addStep(edge, newLevel - level_);
    level_ = newLevel;
    phase_ = target == 0.5 ? 0.5 : 0.0;  // the wrap
    cursor = edge;
  }
}

void ToneSynth::render(float* out, std::size_t count) {
  drainRing();
  const double amplitude = amplitude_.load(std::memory_order_relaxed);
  const uint8_t wave = wave_.load(std::memory_order_relaxed);
  const bool hard = (wave & kHardEdgesBit) != 0;
  runOn_ = (wave & kPhaseRunsOnBit) != 0;
  if (pendingCount_ == 0 && level_ == 0.0 && carry_ == 0.0) {
    // Nothing sounding, nothing to come, no edge left to finish: the loop below would give
    // exact zeros.
    std::fill(out, out + count, 0.0f);
    nowCorrection_ = 0.0;
    sample_ += static_cast<int64_t>(count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const double levelNow = level_;
    nowCorrection_ = carry_;
    carry_ = 0.0;
    advanceInterval();
    // Hard edges: the ideal wave at the sample's instant, the corrections left out.
    out[i] = static_cast<float>(amplitude * (hard ? levelNow : levelNow + nowCorrection_));
    ++sample_;
  }
}

void ToneSynth::seek(int64_t t_ns) {
  drainRing();
  origin_ns_ = t_ns;
  sample_ = 0;
  carry_ = 0.0;
  level_ = 0.0;
  voiceActive_ = false;
  lastEndKnown_ = false;  // a jump: nothing runs on across it
  // Forget what has ended; if a segment is sounding at t_ns, join it in its phase.
  while (pendingCount_ > 0 && pending_[pendingFirst_].end_ns <= t_ns) dropPendingFront();
  if (pendingCount_ == 0) return;
  const ToneSegment& front = pending_[pendingFirst_];
  if (front.start_ns > t_ns) return;
  const double elapsed =
      static_cast<double>(t_ns - front.start_ns) * 1e-9 / speed_ * front.frequency_hz;
  phase_ = elapsed - std::floor(elapsed);
  voiceActive_ = true;
  const double increment = front.frequency_hz / rate_hz_;
  if (increment > 0.0 && increment < kHighestIncrement) level_ = phase_ < 0.5 ? 1.0 : -1.0;
}

void ToneSynth::renderAt(int64_t t_ns, float* out, std::size_t count) {
  const auto halfSample_ns = static_cast<int64_t>(0.5 * sampleSpan_ns());
  const int64_t difference = t_ns - position_ns();
  if (difference > halfSample_ns || difference < -halfSample_ns) seek(t_ns);
  render(out, count);
}

int64_t ToneSynth::position_ns() const {
  return origin_ns_ + std::llround(static_cast<double>(sample_) * sampleSpan_ns());
}

void ToneSynth::setSpeed(double speed) {
  const double wanted = std::isfinite(speed) && speed > 0.0 && speed <= 1.0 ? speed : 1.0;
  if (wanted == speed_) return;
  // Samples count from here on at the new speed; the wave's phase and level go on as they were,
  // so the change makes no click.
  origin_ns_ = position_ns();
  sample_ = 0;
  speed_ = wanted;
}

}  // namespace vexar::pc
