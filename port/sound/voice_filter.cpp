#include "port/sound/voice_filter.h"

#include <cmath>
#include <numbers>

namespace vexar::port {

namespace {

// The speaker voice: a small cone in a metal case. The cone cannot move air below about 120 Hz
// and its paper stops following above about 4.3 kHz, both gently: second-order sections with
// Q 0.5 (critically damped: 6 dB down at the corner, 12 dB an octave beyond it, no overshoot
// of their own). Between them the case rings briefly around 2.6 kHz: a +4 dB peak of Q 2.5,
// which dies away by 1/e in Q / (pi x f) = 0.3 ms, a tinny edge on every note rather than a
// tone of its own.
constexpr double kConeLow_hz = 120.0;
constexpr double kConeHigh_hz = 4'300.0;
constexpr double kConeQ = 0.5;
constexpr double kCaseRing_hz = 2'600.0;
constexpr double kCaseRingQ = 2.5;
constexpr double kCaseRing_dB = 4.0;

// Headroom. The cone's wave is peakier than the square it is given (the high-pass tilts each
// half-wave; a 99 Hz note becomes a train of pulses twice the square's height), so at equal
// loudness its peaks reach about 1.05 of full scale where the square stands at half of it (the
// WAV file at full volume). Beyond kKnee the samples are rounded off smoothly towards full scale
// instead of clipping: below it nothing changes, and the window's quieter wave never reaches it.
constexpr double kKnee = 0.9;

// The loudness of each voice: the title tune's RMS level from its first note to its last, in
// the 48 kHz WAV at volume 100 (full scale 0 dB), before the gain (bench/voices.sh prints it;
// tests/port/sound holds the voices within 0.1 dB of clean):
//   clean    -7.53 dB   the reference
//   speaker  -8.33 dB   the cone takes the bass and the top off more than the ring adds
//   raw      -7.36 dB   the hard square's corners are not rounded off
// The gain is the difference.
constexpr double kSpeakerGain_dB = 0.79;
constexpr double kRawGain_dB = -0.17;

struct Coefficients {
  double b0, b1, b2, a0, a1, a2;
};

// The second-order sections of the audio EQ cookbook (bilinear transform, frequency prewarped).
Coefficients highPass(double frequency_hz, double q, double rate_hz) {
  const double w0 = 2.0 * std::numbers::pi * frequency_hz / rate_hz;
  const double alpha = std::sin(w0) / (2.0 * q);
  const double c = std::cos(w0);
  return {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
}

Coefficients lowPass(double frequency_hz, double q, double rate_hz) {
  const double w0 = 2.0 * std::numbers::pi * frequency_hz / rate_hz;
  const double alpha = std::sin(w0) / (2.0 * q);
  const double c = std::cos(w0);
  return {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
}

Coefficients peak(double frequency_hz, double q, double gain_dB, double rate_hz) {
  const double w0 = 2.0 * std::numbers::pi * frequency_hz / rate_hz;
  const double alpha = std::sin(w0) / (2.0 * q);
  const double c = std::cos(w0);
  const double a = std::pow(10.0, gain_dB / 40.0);
  return {1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a};
}

double fromDecibels(double gain_dB) { return std::pow(10.0, gain_dB / 20.0); }

// The identity up to kKnee, then a tanh that leaves it with the same slope and never reaches 1.
float withHeadroom(double y) {
  const double size = std::fabs(y);
  if (size <= kKnee) return static_cast<float>(y);
  const double rounded = kKnee + (1.0 - kKnee) * std::tanh((size - kKnee) / (1.0 - kKnee));
  return static_cast<float>(std::copysign(rounded, y));
}

}  // namespace

VoiceWave voiceWave(Voice voice) {
  using Edges = pc::ToneSynth::Edges;
  using Phase = pc::ToneSynth::Phase;
  switch (voice) {
    case Voice::Clean:
      return {Edges::BandLimited, Phase::RestartsEachTone};
    // A real speaker's timer takes a new pitch without cutting the half-wave it is in short.
    case Voice::Speaker:
      return {Edges::BandLimited, Phase::RunsOn};
    case Voice::Raw:
      return {Edges::Hard, Phase::RunsOn};
  }
  return {};
}

double voiceGain(Voice voice) {
  switch (voice) {
    case Voice::Clean:
      return 1.0;
    case Voice::Speaker:
      return fromDecibels(kSpeakerGain_dB);
    case Voice::Raw:
      return fromDecibels(kRawGain_dB);
  }
  return 1.0;
}

VoiceFilter::VoiceFilter(Voice voice, double sampleRate_hz)
    : rate_hz_(sampleRate_hz > 0.0 ? sampleRate_hz : pc::ToneSynth::kDefaultRate_hz),
      wanted_(voice) {
  const Coefficients sections[kSections] = {
      highPass(kConeLow_hz, kConeQ, rate_hz_),
      peak(kCaseRing_hz, kCaseRingQ, kCaseRing_dB, rate_hz_),
      lowPass(kConeHigh_hz, kConeQ, rate_hz_),
  };
  for (std::size_t i = 0; i < kSections; ++i) {
    const Coefficients& c = sections[i];
    cone_[i] = Biquad{c.b0 / c.a0, c.b1 / c.a0, c.b2 / c.a0, c.a1 / c.a0, c.a2 / c.a0};
  }
  use(voice);
}

void VoiceFilter::setVoice(Voice voice) { wanted_.store(voice, std::memory_order_relaxed); }

void VoiceFilter::use(Voice voice) {
  current_ = voice;
  gain_ = voiceGain(voice);
  for (Biquad& section : cone_) section.z1 = section.z2 = 0.0;
}

void VoiceFilter::process(float* samples, std::size_t count) {
  const Voice wanted = wanted_.load(std::memory_order_relaxed);
  if (wanted != current_) use(wanted);
  switch (current_) {
    case Voice::Clean:
      return;  // the game's own wave, untouched
    case Voice::Speaker:
      for (std::size_t i = 0; i < count; ++i) {
        double y = samples[i];
        for (Biquad& section : cone_) y = section.step(y);
        samples[i] = withHeadroom(y * gain_);
      }
      return;
    case Voice::Raw:
      for (std::size_t i = 0; i < count; ++i) {
        samples[i] = withHeadroom(samples[i] * gain_);
      }
      return;
  }
}

void chooseVoice(Voice voice, pc::ToneSynth& synth, VoiceFilter& filter) {
  const VoiceWave wave = voiceWave(voice);
  synth.setWave(wave.edges, wave.phase);
  filter.setVoice(voice);
}

}  // namespace vexar::port
