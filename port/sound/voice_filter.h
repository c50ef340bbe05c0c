#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "game/pc/tone_synth.h"
#include "port/sound/voice.h"

namespace vexar::port {

// What a voice asks of the synth: how its wave is drawn.
struct VoiceWave {
  pc::ToneSynth::Edges edges = pc::ToneSynth::Edges::BandLimited;
  pc::ToneSynth::Phase phase = pc::ToneSynth::Phase::RestartsEachTone;
};
VoiceWave voiceWave(Voice voice);

// The gain that brings a voice to the clean voice's loudness (the title tune's RMS level):
// 1 for clean. The constants and how they were measured are in voice_filter.cpp.
double voiceGain(Voice voice);

// What a voice does to the synth's samples, after the synth and before the output: for
// `speaker`, a small cone in a metal case (no deep bass, a short ring, no sizzle); for every
// voice, the gain that gives it the clean voice's loudness. Clean leaves the samples untouched,
// to the bit.
//
// Made for the audio callback: process() neither allocates nor locks, and its state (one
// stream's filter memory) lives inline. One object per stream; process() is called by one thread
// at a time (the audio thread), setVoice() by any thread: the new voice takes effect at the next
// block, with the filter's memory cleared.
//
//     // at start-up and when the player picks a voice (any thread):
//     port::chooseVoice(voice, synth, filter);
//     // in the audio callback, after the synth has rendered the block:
//     synth.render(out, n);
//     filter.process(out, n);
class VoiceFilter {
 public:
  explicit VoiceFilter(Voice voice = Voice::Clean,
                       double sampleRate_hz = pc::ToneSynth::kDefaultRate_hz);

  void setVoice(Voice voice);
  Voice voice() const { return wanted_.load(std::memory_order_relaxed); }
  double sampleRate_hz() const { return rate_hz_; }

  // Filters `count` samples in place.
  void process(float* samples, std::size_t count);

 private:
  // A second-order section, transposed direct form II, in double precision.
  struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
    double step(double x) {
      const double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  static constexpr std::size_t kSections = 3;

  void use(Voice voice);

  const double rate_hz_;
  std::atomic<Voice> wanted_;
  Voice current_ = Voice::Clean;
  double gain_ = 1.0;
  std::array<Biquad, kSections> cone_{};  // the speaker voice's sections, in order
};

// Sets the voice on both the synth that draws the wave and the filter after it.
void chooseVoice(Voice voice, pc::ToneSynth& synth, VoiceFilter& filter);

}  // namespace vexar::port
