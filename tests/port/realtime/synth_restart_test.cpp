// After a restore the synthesiser plays the restored run's sound from the restored moment: the
// tone sounding there goes on, the tones of the run left behind are gone.
#include "port/realtime/synth_restart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vexar::port {

using pc::ToneSegment;
using pc::ToneSynth;
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr double kRate_hz = 48'000.0;

// The loudest sample rendered from where the synthesiser stands up to game time `until_ns`.
float loudestUntil(ToneSynth& synth, int64_t until_ns) {
  const auto count = static_cast<std::size_t>(
      std::llround(static_cast<double>(until_ns - synth.position_ns()) * kRate_hz * 1e-9));
  std::vector<float> samples(count);
  synth.render(samples.data(), count);
  float most = 0;
  for (const float sample : samples) most = std::max(most, std::abs(sample));
  return most;
}

TEST(SynthRestart, PlaysTheRestoredTimelineFromTheRestoredMoment) {
  ToneSynth synth(kRate_hz);
  // The run left behind: a tone from 1.0 to 3.0 s, played up to 2.5 s, and one queued after it.
  synth.push({1000 * kMs, 3000 * kMs, 440.0});
  synth.push({3000 * kMs, 3500 * kMs, 880.0});
  synth.seek(2500 * kMs);
  EXPECT_GT(loudestUntil(synth, 2510 * kMs), 0.1f);

  // Restored to 1.2 s, where the restored run has a tone from 1.1 to 1.3 s and one from 1.4 s.
  const std::vector<ToneSegment> timeline = {{100 * kMs, 200 * kMs, 500.0},
                                             {1100 * kMs, 1300 * kMs, 600.0},
                                             {1400 * kMs, 1450 * kMs, 700.0}};
  restartSynthAt(synth, timeline, 1200 * kMs);
  EXPECT_EQ(synth.position_ns(), 1200 * kMs);
  // The tone sounding there goes on to its end, then silence, the next tone, and none of the
  // tones left behind.
  EXPECT_GT(loudestUntil(synth, 1299 * kMs), 0.1f);
  loudestUntil(synth, 1301 * kMs);  // its band-limited end
  EXPECT_EQ(loudestUntil(synth, 1399 * kMs), 0.0f);
  loudestUntil(synth, 1401 * kMs);
  EXPECT_GT(loudestUntil(synth, 1449 * kMs), 0.1f);
  loudestUntil(synth, 1451 * kMs);
  EXPECT_EQ(loudestUntil(synth, 4000 * kMs), 0.0f);
}

}  // namespace
}  // namespace vexar::port
