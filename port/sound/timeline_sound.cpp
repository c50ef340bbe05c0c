#include "port/sound/timeline_sound.h"

#include <algorithm>
#include <cmath>

#include "port/sound/volume.h"

namespace vexar::port {

TimelineSound::TimelineSound(Voice voice, int volume_percent)
    : synth_(std::make_unique<pc::ToneSynth>(kRate_hz, kAmplitude * volumeGain(volume_percent))),
      filter_(voice, kRate_hz),
      voice_(voice) {
  chooseVoice(voice, *synth_, filter_);
}

void TimelineSound::setVoice(Voice voice) {
  if (voice == voice_) return;
  voice_ = voice;
  chooseVoice(voice, *synth_, filter_);
}

int64_t TimelineSound::sampleAt(int64_t t_ns) {
  return std::max<int64_t>(0, std::llround(static_cast<double>(t_ns) * kRate_hz * 1e-9));
}

int64_t TimelineSound::timeOfSample(int64_t n) {
  // The first whole nanosecond at or after the sample's instant.
  return (n * 1'000'000'000 + kRate_hz - 1) / kRate_hz;
}

void TimelineSound::take(const std::vector<pc::ToneSegment>& timeline, std::size_t start,
                         int64_t settled_ns) {
  // The segment sounding when the last block ended may have been cut short since.
  if (lastPushed_ && *lastPushed_ >= start && *lastPushed_ - start < timeline.size()) {
    const int64_t end_ns = timeline[*lastPushed_ - start].end_ns;
    if (end_ns < lastPushedEnd_ns_ && synth_->cut(end_ns)) lastPushedEnd_ns_ = end_ns;
  }
  // The synth takes its segments through its ring: keep it topped up, a block ahead.
  nextSegment_ = std::max(nextSegment_, start);
  while (nextSegment_ - start < timeline.size()) {
    const pc::ToneSegment& segment = timeline[nextSegment_ - start];
    if (segment.start_ns >= settled_ns || !synth_->push(segment)) break;
    lastPushed_ = nextSegment_;
    lastPushedEnd_ns_ = segment.end_ns;
    ++nextSegment_;
  }
}

void TimelineSound::render(const std::vector<pc::ToneSegment>& timeline, std::size_t start,
                           std::span<int16_t> out, int64_t settled_ns) {
  take(timeline, start, settled_ns);
  block_.resize(out.size());
  synth_->render(block_.data(), block_.size());
  filter_.process(block_.data(), block_.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<int16_t>(
        std::lround(std::clamp(static_cast<double>(block_[i]), -1.0, 1.0) * 32767.0));
  }
  done_ += static_cast<int64_t>(out.size());
}

void TimelineSound::restartAt(const std::vector<pc::ToneSegment>& timeline, std::size_t start,
                              int64_t n, int64_t settled_ns) {
  const int64_t at_ns = timeOfSample(n);
  // A cut at the start of game time drops whatever was waiting; the seek forgets the rest.
  synth_->cut(0);
  nextSegment_ = start + pc::firstEndingAfter(timeline, at_ns);
  lastPushed_.reset();
  take(timeline, start, settled_ns);
  synth_->seek(at_ns);
  done_ = n;
}

}  // namespace vexar::port
