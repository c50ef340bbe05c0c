#include "port/realtime/audio_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "game/pc/tone_synth.h"
#include "port/realtime/sound_follower.h"

namespace vexar::port {
namespace {

using pc::ToneSegment;
using pc::ToneSynth;

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSecond_ns = 1'000'000'000;
// The window's blocks: 240 samples at 48 kHz, 5 ms.
constexpr int64_t kBlock_ns =
    int64_t{SoundFollower::kBlockSamples} * kSecond_ns / SoundFollower::kRate_hz;
constexpr double kRate_hz = 48'000.0;

TEST(DecideAudioStep, JumpsUnheardInSilenceRendersOnWhileSoundingAndJumpsOnlyFarOut) {
  struct Case {
    int64_t drift_ns;
    bool firstBlock;
    bool endedSilent;
    AudioStep step;
  };
  const Case cases[] = {
      {0, true, false, AudioStep::QuietJump},  // the first block finds its place
      {0, false, false, AudioStep::Continue},
      {1 * kMs, false, true, AudioStep::Continue},  // within the slack: no need to move
      {1 * kMs + 1, false, true, AudioStep::QuietJump},
      {-1 * kMs - 1, false, true, AudioStep::QuietJump},
      {6 * kMs, false, false, AudioStep::Continue},    // sounding: the rate draws it back
      {-26 * kMs, false, false, AudioStep::Continue},  // a late callback: 40 ms for a moment
      {6 * kMs + 1, false, false, AudioStep::Jump},    // ...unless the window is left
      {-26 * kMs - 1, false, false, AudioStep::Jump},
      {-26 * kMs - 1, false, true, AudioStep::Jump},  // far out is an underrun even in silence
      {500 * kMs, false, true, AudioStep::Jump},      // after a stall
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decideAudioStep(c.drift_ns, c.firstBlock, c.endedSilent), c.step)
        << "drift " << c.drift_ns << " first " << c.firstBlock << " silent " << c.endedSilent;
  }
}

// --- The rate follower against simulated devices ---

enum class Timing {
  Sleeping,  // like SDL's disk driver: each block sleeps its length plus a varying overhead,
             // and a late wake-up is never made up
  Crystal,   // like a sound card: callbacks on a steady grid of the device's clock, each up to
             // 2 ms late
};

struct SoakResult {
  int64_t jumps = 0;
  int64_t mostDriftAfterSettling_ns = 0;
  double largestRateStep = 0.0;  // between two blocks
  double meanLatency_ns = 0.0;
  double pace = 0.0;
};

// `seconds` of one continuous tone (never a silent block, so no quiet jump can help) on a
// device whose clock is `pace` x the wall clock's per sample (1.02: 2 % slow). The rendered
// position moves by the rate the follower returns, as StretchedRender moves it.
// Sleeping, the thread wakes `late_ns` late every `lateEvery`th block.
SoakResult soak(double pace, Timing timing, int seconds, double late_ns, int lateEvery) {
  constexpr int64_t kLatency_ns = SoundFollower::kLatency_ns;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> overhead(0.0, 0.3 * kMs);
  std::uniform_real_distribution<double> lateness(0.0, 2.0 * kMs);
  RateFollower follower;
  SoakResult result;
  double position_ns = 0.0;
  double previousRate = 0.0;
  double latencySum_ns = 0.0;
  double sleepingWall_ns = 0.0;
  const int blocks = seconds * static_cast<int>(kSecond_ns / kBlock_ns);
  for (int n = 0; n < blocks; ++n) {
    double wall_ns = 0.0;
    if (timing == Timing::Sleeping) {
      wall_ns = sleepingWall_ns;
      // The overhead and the late wake-ups are part of the pace: the gaps average pace x block.
      const double late = n % lateEvery == lateEvery / 2 ? late_ns : 0.0;
      sleepingWall_ns +=
          kBlock_ns * pace + (overhead(random) - 0.15 * kMs) + (late - late_ns / lateEvery);
    } else {
      wall_ns = static_cast<double>(n) * kBlock_ns * pace + lateness(random);
    }
    const auto wall = static_cast<int64_t>(wall_ns);
    const int64_t wanted_ns = wall - kLatency_ns;
    int64_t drift_ns = std::llround(position_ns) - wanted_ns;
    const AudioStep step = decideAudioStep(drift_ns, n == 0, false);
    if (step != AudioStep::Continue) {
      if (n > 0) ++result.jumps;
      position_ns = static_cast<double>(wanted_ns);
      follower.jumped();
      drift_ns = 0;
    }
    const double rate = follower.update(wall, drift_ns, kBlock_ns);
    if (n * kBlock_ns >= 2 * kSecond_ns) {  // two seconds to find the device's pace
      result.mostDriftAfterSettling_ns =
          std::max(result.mostDriftAfterSettling_ns, std::abs(drift_ns));
      result.largestRateStep = std::max(result.largestRateStep, std::abs(rate - previousRate));
    }
    previousRate = rate;
    latencySum_ns += static_cast<double>(kLatency_ns - drift_ns);
    position_ns += rate * kBlock_ns;
  }
  result.meanLatency_ns = latencySum_ns / blocks;
  result.pace = follower.pace();
  return result;
}

TEST(RateFollower, FollowsADeviceClockOffTheWallClockThroughLongSoundWithoutAJump) {
  // Up to 2 % off, and SDL's disk driver, whose 5 ms blocks take 5 % longer.
  const double paces[] = {0.98, 0.99, 1.0, 1.01, 1.02, 1.05};
  struct Model {
    Timing timing;
    const char* name;
    double late_ns;
    int lateEvery;
    int64_t mostDrift_ns;  // the callbacks' own jitter, and a little more
  };
  const Model models[] = {
      {Timing::Sleeping, "sleeping", 5.0 * kMs, 97, 6 * kMs},
      {Timing::Sleeping, "loaded", 15.0 * kMs, 1499, 16 * kMs},  // a loaded machine
      {Timing::Crystal, "crystal", 0.0, 1, 3 * kMs},
  };
  for (const Model& m : models) {
    for (const double pace : paces) {
      const SoakResult r = soak(pace, m.timing, 120, m.late_ns, m.lateEvery);
      const char* name = m.name;
      EXPECT_EQ(r.jumps, 0) << name << " pace " << pace;
      EXPECT_NEAR(r.pace, pace, 0.001) << name;
      // The drift stays inside the jump window, and the latency about where it was set.
      EXPECT_LE(r.mostDriftAfterSettling_ns, m.mostDrift_ns) << name << " pace " << pace;
      EXPECT_NEAR(r.meanLatency_ns, static_cast<double>(SoundFollower::kLatency_ns), 1.0 * kMs)
          << name << " pace " << pace;
      // The pitch glides: the rate moves by under two cents from block to block, whatever the
      // callbacks' jitter.
      EXPECT_LE(r.largestRateStep, 0.001 + 1e-12) << name << " pace " << pace;
    }
  }
}

TEST(RateFollower, WithTheRateHeldAtOneTheSameDeviceWouldJump) {
  // The fixture's own check: a device 2 % slow under a nominal rate breaks out of the window
  // within two seconds of continuous sound.
  int64_t drift_ns = 0;
  int blocks = 0;
  while (decideAudioStep(drift_ns, false, false) == AudioStep::Continue) {
    drift_ns -= static_cast<int64_t>(0.02 * kBlock_ns);
    ++blocks;
  }
  EXPECT_LT(blocks * kBlock_ns, 2 * kSecond_ns);
}

TEST(RateFollower, MeasuresThePaceAndIgnoresPausesAndStalls) {
  RateFollower follower;
  int64_t wall_ns = 0;
  const auto steady = [&](int blocks, double pace) {
    for (int n = 0; n < blocks; ++n) {
      follower.update(wall_ns, 0, kBlock_ns);
      wall_ns += std::llround(kBlock_ns * pace);
    }
  };
  steady(1000, 1.015);
  EXPECT_NEAR(follower.pace(), 1.015, 1e-6);

  wall_ns += 400 * kMs;  // a stall: the gap is no measure of the device
  steady(1, 1.015);
  EXPECT_NEAR(follower.pace(), 1.015, 1e-6);

  follower.interrupt();  // a pause of 50 ms, shorter than a stall
  wall_ns += 50 * kMs;
  steady(1, 1.015);
  EXPECT_NEAR(follower.pace(), 1.015, 1e-6);

  // A device beyond the range it trusts is followed only to its edge.
  steady(6000, 1.15);
  EXPECT_NEAR(follower.update(wall_ns, 0, kBlock_ns), 1.08, 1e-6);
}

TEST(RateFollower, DrawsDriftBackGentlyAndBoundedly) {
  struct Case {
    int64_t drift_ns;
    double rate;  // after the drift has been seen long enough to fill the average
  };
  const Case cases[] = {
      {0, 1.0},           // no drift: the pace alone
      {2 * kMs, 0.996},   // ahead: a little less game time per block
      {-2 * kMs, 1.004},  // behind: a little more
      {50 * kMs, 0.98},   // never more than 2 %
      {-50 * kMs, 1.02},
  };
  for (const Case& c : cases) {
    RateFollower follower;
    double rate = 0.0;
    for (int n = 0; n < 600; ++n) rate = follower.update(n * kBlock_ns, c.drift_ns, kBlock_ns);
    EXPECT_NEAR(rate, c.rate, 1e-6) << "drift " << c.drift_ns;
    follower.jumped();  // a jump leaves no drift to correct, and the rate may change at once
    EXPECT_NEAR(follower.update(600 * kBlock_ns, 0, kBlock_ns), 1.0, 1e-9);
  }
}

// --- The stretched rendering of a real synthesiser ---

std::unique_ptr<ToneSynth> makeSynth() { return std::make_unique<ToneSynth>(kRate_hz, 0.25); }

std::vector<float> stretched(ToneSynth& synth, int64_t from_ns, double rate,
                             const std::vector<std::size_t>& blocks) {
  StretchedRender render(synth);
  std::vector<float> out;
  bool first = true;
  for (const std::size_t count : blocks) {
    std::vector<float> block(count);
    if (first) {
      render.renderAt(from_ns, rate, block.data(), count);
    } else {
      render.render(rate, block.data(), count);
    }
    first = false;
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

int risingCrossings(const std::vector<float>& wave) {
  int crossings = 0;
  for (std::size_t i = 1; i < wave.size(); ++i) crossings += wave[i - 1] < 0.0f && wave[i] >= 0.0f;
  return crossings;
}

TEST(Headroom, GrowsAtANearMissAtOnceAndShrinksBackAfterALongCalm) {
  // Blocks one after another, each with the margin it ended at before the game's time; the
  // headroom after each.
  struct Step {
    const char* what;
    int64_t at_ns;
    int64_t margin_ns;
    int64_t headroom_ns;
  };
  const Step steps[] = {
      {"the game well ahead", 0, 40 * kMs, 0},
      {"the usual margin at a read", 10 * kMs, 4 * kMs, 0},
      {"at the margin: no near miss", 20 * kMs, 2 * kMs, 0},
      {"a near miss", 30 * kMs, 1 * kMs, 3 * kMs},
      {"another while the sound moves back: no more", 500 * kMs, 0, 3 * kMs},
      {"a miss once it has moved: by as much as it was short", 1'500 * kMs, -5 * kMs, 10 * kMs},
      {"never more than the most", 2'600 * kMs, -5 * kMs, 10 * kMs},
      {"calm, not yet long enough", 20'000 * kMs, 30 * kMs, 10 * kMs},
      {"20 s of calm: a millisecond less", 22'600 * kMs, 30 * kMs, 9 * kMs},
      {"and again only after 20 s more", 30'000 * kMs, 30 * kMs, 9 * kMs},
      {"20 s more", 42'600 * kMs, 30 * kMs, 8 * kMs},
  };
  Headroom headroom;
  for (const Step& step : steps) {
    headroom.update(step.margin_ns, step.at_ns);
    EXPECT_EQ(headroom.headroom_ns(), step.headroom_ns) << step.what;
  }
}

TEST(StretchedRender, AtRateOneGivesTheSynthesisersOwnSamples) {
  const ToneSegment tone{5 * kMs, 200 * kMs, 1234.5};
  auto a = makeSynth();
  auto b = makeSynth();
  a->push(tone);
  b->push(tone);
  const std::vector<float> out = stretched(*a, 0, 1.0, {480, 480, 7, 4000});
  std::vector<float> own(out.size());
  b->seek(0);
  b->render(own.data(), own.size());
  EXPECT_EQ(out, own);
}

TEST(StretchedRender, BlocksOfAnySizeGiveTheSameWave) {
  // A tone throughout, and one between stretches of silence (which take a short way through).
  for (const ToneSegment tone :
       {ToneSegment{0, 2 * kSecond_ns, 440.0}, ToneSegment{61 * kMs, 104 * kMs, 440.0}}) {
    auto a = makeSynth();
    auto b = makeSynth();
    a->push(tone);
    b->push(tone);
    const std::vector<float> whole = stretched(*a, 3 * kMs, 1.0173, {9600});
    const std::vector<float> pieces =
        stretched(*b, 3 * kMs, 1.0173, {480, 1, 3000, 2047, 240, 240, 3592});
    EXPECT_EQ(whole, pieces) << "tone from " << tone.start_ns;
  }
}

TEST(StretchedRender, RendersRateTimesTheGameTimeAtRateTimesThePitch) {
  struct Case {
    double rate;
  };
  for (const Case c : {Case{0.98}, Case{1.0}, Case{1.02}}) {
    auto synth = makeSynth();
    // Silence, one second of 1000 Hz from 50 ms, silence.
    synth->push(ToneSegment{50 * kMs, 1050 * kMs, 1000.0});
    StretchedRender render(*synth);
    std::vector<float> out(48'000 * 11 / 10);  // 1.1 s of samples: 1.1 x rate s of game time
    render.renderAt(0, c.rate, out.data(), out.size());
    EXPECT_NEAR(static_cast<double>(render.position_ns()), 1.1e9 * c.rate, 25'000.0)
        << "rate " << c.rate;
    // Every cycle of the second-long tone is there, heard at rate x 1000 Hz: 1000 cycles in
    // 1/rate s of samples.
    EXPECT_NEAR(risingCrossings(out), 1000, 1) << "rate " << c.rate;
    const auto sample = [&](double game_s) {
      return out[static_cast<std::size_t>(game_s / c.rate * kRate_hz)];
    };
    EXPECT_EQ(sample(0.045), 0.0f) << "silence stays exact zeros";
    EXPECT_EQ(sample(1.06), 0.0f);
    const float loudest = *std::max_element(
        out.begin(), out.end(), [](float x, float y) { return std::abs(x) < std::abs(y); });
    EXPECT_LE(std::abs(loudest), 0.25f * 1.15f) << "the interpolation hardly overshoots";
  }
}

TEST(StretchedRender, ARateThatChangesEveryBlockKeepsTheWaveWhole) {
  // 2 s of 500 Hz read at rates swinging between 0.98 and 1.02: every cycle is read once.
  auto synth = makeSynth();
  synth->push(ToneSegment{0, 2 * kSecond_ns, 500.0});
  StretchedRender render(*synth);
  std::vector<float> out;
  std::vector<float> block(480);
  render.renderAt(0, 1.0, block.data(), block.size());
  out.insert(out.end(), block.begin(), block.end());
  for (int n = 0; render.position_ns() < 2 * kSecond_ns - 20 * kMs; ++n) {
    render.render(n % 2 == 0 ? 0.98 : 1.02, block.data(), block.size());
    out.insert(out.end(), block.begin(), block.end());
  }
  // Every cycle of game time rendered is heard once, however the rate swung.
  EXPECT_NEAR(risingCrossings(out), static_cast<double>(render.position_ns()) * 500e-9, 1.0);
  // No sample leaps by more than the wave's own band-limited edge does.
  float largestStep = 0.0f;
  for (std::size_t i = 1; i < out.size(); ++i) {
    largestStep = std::max(largestStep, std::abs(out[i] - out[i - 1]));
  }
  EXPECT_LT(largestStep, 0.5f * 0.8f);
}

TEST(StretchedRender, AJumpLandsOnTheWantedTime) {
  auto synth = makeSynth();
  StretchedRender render(*synth);
  std::vector<float> block(480);
  render.renderAt(123 * kMs, 1.01, block.data(), block.size());
  EXPECT_NEAR(static_cast<double>(render.position_ns()), 123e6 + 10e6 * 1.01, 21'000.0);
  render.renderAt(50 * kMs, 1.0, block.data(), block.size());  // back: a seek
  EXPECT_NEAR(static_cast<double>(render.position_ns()), 60e6, 21'000.0);
}

}  // namespace
}  // namespace vexar::port
