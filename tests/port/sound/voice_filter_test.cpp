// The voice filter on its own: what the speaker's cone does to each frequency, what clean and
// raw leave alone, blocks, switching voices, headroom, and that nothing in the audio path
// allocates.

#include "port/sound/voice_filter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace {
// Allocations counted while `countAllocations` is set (on any thread).
std::atomic<bool> countAllocations{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (countAllocations.load()) ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace vexar::port {
namespace {

using pc::ToneSynth;

std::vector<float> sine(double frequency_hz, double rate_hz, double amplitude, std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency_hz *
                                                         static_cast<double>(i) / rate_hz));
  }
  return samples;
}

double rms(const std::vector<float>& samples, std::size_t from) {
  double sum = 0.0;
  for (std::size_t i = from; i < samples.size(); ++i) sum += double{samples[i]} * samples[i];
  return std::sqrt(sum / static_cast<double>(samples.size() - from));
}

// A hard square of `period` samples.
std::vector<float> square(std::size_t period, float height, std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = (i % period) < period / 2 ? height : -height;
  return samples;
}

TEST(VoiceFilter, TheSpeakersConeAtEachFrequency) {
  // What the cone passes of a steady sine, the voice's gain taken out, in dB. The gentle
  // corners near 120 Hz and 4.3 kHz and the case's ring at 2.6 kHz, at either common rate.
  struct Case {
    double frequency_hz;
    double atLeast_dB;
    double atMost_dB;
  };
  const Case cases[] = {
      {30.0, -100.0, -20.0},      // the cone moves no air
      {120.0, -7.0, -5.0},        // the low corner: 6 dB down
      {400.0, -1.5, 0.0},         // the tune's notes pass
      {1'000.0, -1.0, 0.0},       //
      {2'600.0, 0.5, 2.5},        // the case rings, above the notes around it
      {4'300.0, -7.0, -4.0},      // the high corner
      {8'000.0, -17.0, -11.0},    // the square's sizzle goes
      {14'000.0, -100.0, -20.0},  //
  };
  for (const double rate_hz : {44'100.0, 48'000.0}) {
    for (const Case& c : cases) {
      VoiceFilter filter(Voice::Speaker, rate_hz);
      std::vector<float> samples = sine(c.frequency_hz, rate_hz, 0.1, 48'000);
      filter.process(samples.data(), samples.size());
      const double gain_dB = 20.0 * std::log10(rms(samples, 12'000) / (0.1 / std::numbers::sqrt2)) -
                             20.0 * std::log10(voiceGain(Voice::Speaker));
      EXPECT_GE(gain_dB, c.atLeast_dB) << c.frequency_hz << " Hz at " << rate_hz;
      EXPECT_LE(gain_dB, c.atMost_dB) << c.frequency_hz << " Hz at " << rate_hz;
    }
  }
}

TEST(VoiceFilter, CleanLeavesEverySampleAsItIsAndRawOnlyScalesIt) {
  const std::vector<float> original = {0.0f, 0.25f, -0.25f, 0.1234567f, -1e-30f, 0.5f, -0.5f};
  std::vector<float> clean = original;
  VoiceFilter(Voice::Clean).process(clean.data(), clean.size());
  EXPECT_EQ(clean, original);

  std::vector<float> raw = original;
  VoiceFilter(Voice::Raw).process(raw.data(), raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    EXPECT_FLOAT_EQ(raw[i], original[i] * static_cast<float>(voiceGain(Voice::Raw)));
  }
}

TEST(VoiceFilter, BlocksOfAnySizeGiveTheSameSamplesAsOneBlock) {
  const std::vector<float> input = square(109, 0.25f, 20'000);
  std::vector<float> whole = input;
  VoiceFilter(Voice::Speaker).process(whole.data(), whole.size());
  for (const std::size_t size : {1u, 7u, 480u, 4096u}) {
    VoiceFilter filter(Voice::Speaker);
    std::vector<float> pieces = input;
    for (std::size_t done = 0; done < pieces.size(); done += size) {
      filter.process(pieces.data() + done, std::min(size, pieces.size() - done));
    }
    EXPECT_EQ(pieces, whole) << "blocks of " << size;
  }
}

TEST(VoiceFilter, ANewVoiceTakesOverAtTheNextBlockFromRest) {
  const std::vector<float> input = square(96, 0.25f, 4'800);
  VoiceFilter filter(Voice::Clean);
  std::vector<float> first = input;
  filter.process(first.data(), first.size());
  EXPECT_EQ(first, input);

  filter.setVoice(Voice::Speaker);  // e.g. from the menu, while the audio thread runs
  EXPECT_EQ(filter.voice(), Voice::Speaker);
  std::vector<float> second = input;
  filter.process(second.data(), second.size());
  std::vector<float> fresh = input;
  VoiceFilter(Voice::Speaker).process(fresh.data(), fresh.size());
  EXPECT_EQ(second, fresh);
}

TEST(VoiceFilter, PeaksNearFullScaleAreRoundedOffAndNothingBelowIsTouched) {
  // A low note is the cone's peakiest wave: at the window's level it is linear; twice as loud, it
  // is the same wave doubled except where that would come within a tenth of full scale, and
  // never reaches full scale.
  const std::vector<float> quietInput = square(485, 0.25f, 48'000);  // 99 Hz
  std::vector<float> quiet = quietInput;
  VoiceFilter(Voice::Speaker).process(quiet.data(), quiet.size());
  std::vector<float> loud = square(485, 0.5f, 48'000);
  VoiceFilter(Voice::Speaker).process(loud.data(), loud.size());
  int rounded = 0;
  for (std::size_t i = 0; i < loud.size(); ++i) {
    const float doubled = 2.0f * quiet[i];
    ASSERT_LT(std::fabs(loud[i]), 1.0f) << i;
    if (std::fabs(doubled) <= 0.9f) {
      ASSERT_EQ(loud[i], doubled) << i;
    } else {
      ASSERT_LT(std::fabs(loud[i]), std::fabs(doubled)) << i;
      ASSERT_GT(std::fabs(loud[i]), 0.9f) << i;
      ++rounded;
    }
  }
  EXPECT_GT(rounded, 0);  // the case does arise
}

TEST(VoiceFilter, TheAudioPathAllocatesNothing) {
  auto synth = std::make_unique<ToneSynth>();
  VoiceFilter filter;
  std::vector<float> block(480);
  for (int i = 0; i < 20; ++i) synth->push({i * 10'000'000, i * 10'000'000 + 9'000'000, 440.0});
  allocations = 0;
  countAllocations = true;
  for (const Voice voice : {Voice::Clean, Voice::Speaker, Voice::Raw, Voice::Clean}) {
    chooseVoice(voice, *synth, filter);
    for (int i = 0; i < 10; ++i) {
      synth->render(block.data(), block.size());
      filter.process(block.data(), block.size());
    }
  }
  countAllocations = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace vexar::port
