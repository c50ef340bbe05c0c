// The band-limited square-wave synthesiser, and the headless writers of the tone list and the
// WAV file built on it.

#include "game/pc/tone_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/tone_output.h"
#include "game/pc/clock.h"
#include "game/pc/speaker.h"

namespace vexar::pc {
namespace {

constexpr double kRate_hz = 48'000.0;
constexpr int64_t kSecond_ns = 1'000'000'000;

double pcFrequency(double wanted_hz) { return 1'193'182.0 / std::floor(1'193'182.0 / wanted_hz); }

// The game time of a (fractional) sample position at 48 kHz.
int64_t atSample(double sample) { return std::llround(sample * 1e9 / kRate_hz); }

using Edges = ToneSynth::Edges;
using Phase = ToneSynth::Phase;

// The ways of drawing the wave the voices use, the game's own first.
struct Wave {
  Edges edges;
  Phase phase;
  const char* name;
};
constexpr Wave kGamesWave{Edges::BandLimited, Phase::RestartsEachTone, "band-limited"};
constexpr Wave kWaves[] = {kGamesWave,
                           {Edges::BandLimited, Phase::RunsOn, "band-limited, running on"},
                           {Edges::Hard, Phase::RunsOn, "hard, running on"}};

// The synth is large (its ring is inline): tests keep it on the heap.
std::unique_ptr<ToneSynth> makeSynth(double amplitude = 0.25, const Wave& wave = kGamesWave) {
  auto synth = std::make_unique<ToneSynth>(kRate_hz, amplitude);
  synth->setWave(wave.edges, wave.phase);
  return synth;
}

std::vector<float> renderTimeline(const std::vector<ToneSegment>& timeline, std::size_t count,
                                  double amplitude = 0.25, const Wave& wave = kGamesWave) {
  auto synth = makeSynth(amplitude, wave);
  for (const ToneSegment& segment : timeline) EXPECT_TRUE(synth->push(segment));
  std::vector<float> samples(count);
  synth->render(samples.data(), count);
  return samples;
}

// The fundamental from the rising zero crossings between two sample indices, each crossing
// placed between its samples by linear interpolation.
double measuredFrequency(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  double first = -1.0;
  double last = -1.0;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
      const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) / (last - first) * kRate_hz;
}

// The shortest run of samples of one sign between two changes of sign in [from, to).
std::size_t shortestHalfWave(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  std::size_t shortest = SIZE_MAX;
  std::size_t runStart = SIZE_MAX;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((samples[i] > 0.0f) == (samples[i - 1] > 0.0f)) continue;
    if (runStart != SIZE_MAX) shortest = std::min(shortest, i - runStart);
    runStart = i;
  }
  return shortest;
}

double largestJump(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  double jump = 0.0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, samples.size()); ++i) {
    jump = std::max(jump, std::fabs(static_cast<double>(samples[i]) - samples[i - 1]));
  }
  return jump;
}

// --- The wave ---

TEST(ToneSynthWave, SteadyToneHasTheSegmentsExactFundamental) {
  // Periods of a non-whole number of samples: a wave rounded to whole samples would be off by
  // up to a percent at the high end.
  const double frequencies_hz[] = {pcFrequency(50),   pcFrequency(440),         1'193'182.0 / 1000,
                                   pcFrequency(3001), pcFrequency(123.75 * 64), pcFrequency(15000)};
  for (const double frequency_hz : frequencies_hz) {
    const std::vector<float> samples =
        renderTimeline({{kSecond_ns / 10, 2 * kSecond_ns, frequency_hz}}, 2 * 48'000);
    const double measured_hz = measuredFrequency(samples, 9'600, 91'200);
    EXPECT_NEAR(measured_hz / frequency_hz, 1.0, 2e-5) << frequency_hz << " Hz";
  }
}

TEST(ToneSynthWave, PhaseStaysTrueOverAMinuteOfRendering) {
  const double frequency_hz = pcFrequency(123.75 * 64);
  auto synth = makeSynth();
  synth->push({0, 61 * kSecond_ns, frequency_hz});
  std::vector<float> block(48'000);
  for (int second = 0; second < 60; ++second) synth->render(block.data(), block.size());
  EXPECT_NEAR(measuredFrequency(block, 0, block.size()) / frequency_hz, 1.0, 4e-5);
  // One more second from here: the wave still goes through zero where a fresh start predicts.
  std::vector<float> next(48'000);
  synth->render(next.data(), next.size());
  EXPECT_NEAR(measuredFrequency(next, 0, next.size()) / frequency_hz, 1.0, 4e-5);
}

TEST(ToneSynthWave, StaysWithinTheAmplitudeAndReachesIt) {
  struct Case {
    double amplitude;
    double frequency_hz;
    bool reachesAmplitude;  // near the top of the band, the smoothing takes the corners off
  };
  const Case cases[] = {{0.25, 50, true},
                        {0.25, pcFrequency(7920), true},
                        {1.0, pcFrequency(440), true},
                        {1.0, pcFrequency(19000), false},
                        {0.6, pcFrequency(1000), true}};
  for (const Case& c : cases) {
    // Adjacent segments and a short one: edges close together must not add up beyond the height.
    const std::vector<ToneSegment> timeline = {
        {atSample(100.3), atSample(4000.6), c.frequency_hz},
        {atSample(4000.6), atSample(4003.1), c.frequency_hz * 1.5},
        {atSample(4003.1), atSample(9000.2), c.frequency_hz},
    };
    const std::vector<float> samples = renderTimeline(timeline, 10'000, c.amplitude);
    float peak = 0.0f;
    for (const float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, static_cast<float>(c.amplitude) * 1.000001f) << c.frequency_hz;
    if (c.reachesAmplitude) {
      EXPECT_GE(peak, static_cast<float>(c.amplitude) * 0.99f) << c.frequency_hz;
    }
  }
}

TEST(ToneSynthWave, SilenceIsExactZeros) {
  const std::vector<float> nothing = renderTimeline({}, 4'800);
  EXPECT_TRUE(std::all_of(nothing.begin(), nothing.end(), [](float s) { return s == 0.0f; }));

  // Between two tones, and after the last, the speaker is quiet: not a trace of either.
  const std::vector<float> gap = renderTimeline(
      {{atSample(0), atSample(1000.5), 440.0}, {atSample(2000.25), atSample(3000.75), 880.0}},
      5'000);
  for (std::size_t i = 1003; i < 1998; ++i) ASSERT_EQ(gap[i], 0.0f) << i;
  for (std::size_t i = 3003; i < gap.size(); ++i) ASSERT_EQ(gap[i], 0.0f) << i;

  // A tone above the audible range would only alias, and one of no frequency is no tone: both
  // render as silence.
  for (const double frequency_hz : {pcFrequency(32767), 0.0}) {
    const std::vector<float> quiet = renderTimeline({{0, kSecond_ns / 10, frequency_hz}}, 4'800);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float s) { return s == 0.0f; }))
        << frequency_hz;
  }
}

TEST(ToneSynthWave, TonesStartAndEndWithoutAClick) {
  // Each start or end is a step of the full height; unsmoothed it would jump by the whole of
  // it between two samples. Band-limited, no two samples differ by more than three quarters.
  const double amplitude = 0.5;
  const double offsets[] = {0.0, 0.25, 0.5, 0.75, 0.999};
  const double frequencies_hz[] = {pcFrequency(440), pcFrequency(2000)};
  for (const double frequency_hz : frequencies_hz) {
    const double period = kRate_hz / frequency_hz;
    for (const double offset : offsets) {
      const double start = 1000.0 + offset;
      // End a quarter period into a half-wave, away from the wave's own edges.
      const double end = start + period * 40.0 + period * 0.25 + offset / 3.0;
      const std::vector<float> samples =
          renderTimeline({{atSample(start), atSample(end), frequency_hz}}, 8'000, amplitude);
      const auto s = static_cast<std::size_t>(start);
      const auto e = static_cast<std::size_t>(end);
      EXPECT_LE(largestJump(samples, s - 2, s + 3), 0.75 * amplitude + 1e-6)
          << frequency_hz << " Hz, start offset " << offset;
      EXPECT_LE(largestJump(samples, e - 2, e + 3), 0.75 * amplitude + 1e-6)
          << frequency_hz << " Hz, end offset " << offset;
      EXPECT_EQ(samples[s - 2], 0.0f);
      EXPECT_EQ(samples[e + 3], 0.0f);
    }
  }
}

TEST(ToneSynthWave, HardEdgesAreTheSquareAtTheSampleRate) {
  // Every sample is the ideal wave's value at its instant: the height, its negative, or silence;
  // the edges fall on whole samples, yet over many periods the pitch is still exact.
  const double amplitude = 0.5;
  const double frequencies_hz[] = {pcFrequency(440), 1'193'182.0 / 1000, pcFrequency(3001)};
  for (const double frequency_hz : frequencies_hz) {
    const std::vector<float> samples =
        renderTimeline({{atSample(100.3), 2 * kSecond_ns, frequency_hz}}, 2 * 48'000 + 100,
                       amplitude, {Edges::Hard, Phase::RunsOn, "hard"});
    int highs = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const float s = samples[i];
      ASSERT_TRUE(s == 0.0f || std::fabs(s) == static_cast<float>(amplitude))
          << frequency_hz << " Hz, sample " << i << " = " << s;
      ASSERT_TRUE(s == 0.0f || (i > 100 && i <= 96'000)) << i;
      if (s > 0.0f) ++highs;
    }
    EXPECT_NEAR(highs / (2.0 * 48'000 - 100.3), 0.5, 1e-3) << frequency_hz;  // half high
    EXPECT_NEAR(measuredFrequency(samples, 9'600, 91'200) / frequency_hz, 1.0, 2e-5)
        << frequency_hz << " Hz";
  }
}

TEST(ToneSynthWave, PhaseRunsOnIntoTheToneThatFollows) {
  // The first tone (a period of 48 samples) ends 2.4 samples into a low half-wave, and the
  // second (96 samples) takes over at once. Started afresh, the second tone cuts that half-wave
  // to a sliver (a click); running on, it finishes the half-wave at its own pace.
  const double first_hz = 1'000.0;
  const double second_hz = 500.0;
  const double join = 200.0 + 48.0 * 40.55;
  const std::vector<ToneSegment> timeline = {{atSample(200.0), atSample(join), first_hz},
                                             {atSample(join), atSample(join + 4'800), second_hz}};
  struct Case {
    Wave wave;
    bool runsOn;
  };
  const Case cases[] = {{kWaves[0], false},
                        {kWaves[1], true},
                        {kWaves[2], true},
                        {{Edges::Hard, Phase::RestartsEachTone, "hard"}, false}};
  for (const Case& c : cases) {
    const std::vector<float> samples = renderTimeline(timeline, 8'000, 0.25, c.wave);
    const std::size_t shortest = shortestHalfWave(samples, 300, 6'500);
    if (c.runsOn) {
      EXPECT_GE(shortest, 23u) << c.wave.name;  // the first tone's half-wave, less a sample
    } else {
      EXPECT_LE(shortest, 4u) << c.wave.name;
    }
  }
}

// A timeline with what the game makes: adjacent notes, gaps, a long tone, a short one.
std::vector<ToneSegment> busyTimeline() {
  return {
      {atSample(10.5), atSample(900.2), pcFrequency(1188)},
      {atSample(900.2), atSample(2300.9), pcFrequency(1320)},
      {atSample(2500), atSample(2503.3), pcFrequency(300)},
      {atSample(2600.7), atSample(9000), pcFrequency(7920)},
      {atSample(9000), atSample(15000.4), pcFrequency(66)},
  };
}

TEST(ToneSynthBlocks, BlocksOfAnySizeGiveTheSameSamplesAsOneBlock) {
  constexpr std::size_t kCount = 16'000;
  for (const Wave& wave : kWaves) {
    const std::vector<float> whole = renderTimeline(busyTimeline(), kCount, 0.25, wave);
    const std::size_t sizes[] = {1, 7, 64, 1000, 333, 4096};
    for (const std::size_t size : sizes) {
      auto synth = makeSynth(0.25, wave);
      for (const ToneSegment& segment : busyTimeline()) synth->push(segment);
      std::vector<float> pieces(kCount);
      for (std::size_t done = 0; done < kCount;) {
        const std::size_t count = std::min(size, kCount - done);
        synth->render(pieces.data() + done, count);
        done += count;
      }
      EXPECT_EQ(pieces, whole) << wave.name << ", blocks of " << size;
      EXPECT_EQ(synth->position_ns(), atSample(kCount));
    }
  }
}

TEST(ToneSynthBlocks, SegmentsArrivingWhileRenderingSoundAsIfKnownFromTheStart) {
  // The game thread queues each tone a little before the audio side reaches it.
  constexpr std::size_t kCount = 16'000;
  const std::vector<ToneSegment> timeline = busyTimeline();
  const std::vector<float> whole = renderTimeline(timeline, kCount);
  auto synth = makeSynth();
  std::vector<float> live(kCount);
  std::size_t next = 0;
  for (std::size_t done = 0; done < kCount; done += 100) {
    const int64_t blockEnd_ns = atSample(static_cast<double>(done + 101));
    while (next < timeline.size() && timeline[next].start_ns < blockEnd_ns) {
      synth->push(timeline[next++]);
    }
    synth->render(live.data() + done, 100);
  }
  EXPECT_EQ(live, whole);
}

TEST(ToneSynthBlocks, RenderAtStartsABlockAtAGivenGameTime) {
  constexpr std::size_t kCount = 16'000;
  const std::vector<float> whole = renderTimeline(busyTimeline(), kCount);

  // Starting at the time the previous block ended is just the next block.
  auto following = makeSynth();
  for (const ToneSegment& segment : busyTimeline()) following->push(segment);
  std::vector<float> joined(kCount);
  following->render(joined.data(), 5000);
  following->renderAt(following->position_ns(), joined.data() + 5000, kCount - 5000);
  EXPECT_EQ(joined, whole);

  // Jumping into the middle of a tone joins it in its phase (after the unsmoothed first step).
  const double jumps[] = {3000.0, 9500.0, 12'345.0};
  for (const double jump : jumps) {
    auto synth = makeSynth();
    for (const ToneSegment& segment : busyTimeline()) synth->push(segment);
    std::vector<float> tail(2000);
    synth->renderAt(atSample(jump), tail.data(), tail.size());
    const auto from = static_cast<std::size_t>(jump);
    for (std::size_t i = 2; i < tail.size(); ++i) {
      ASSERT_NEAR(tail[i], whole[from + i], 1e-4) << "jump to " << jump << ", sample " << i;
    }
    EXPECT_NEAR(static_cast<double>(synth->position_ns()),
                static_cast<double>(atSample(jump + 2000)), 1.0);
  }
}

TEST(ToneSynthBlocks, ToneHoursLongStillSoundsItsFrequency) {
  const double frequency_hz = pcFrequency(440);
  const int64_t hours10_ns = 10 * 3600 * kSecond_ns;
  auto synth = makeSynth();
  synth->push({0, hours10_ns + kSecond_ns, frequency_hz});
  std::vector<float> samples(48'000);
  synth->renderAt(hours10_ns - kSecond_ns, samples.data(), samples.size());
  EXPECT_NEAR(measuredFrequency(samples, 0, samples.size()) / frequency_hz, 1.0, 2e-5);
  float peak = 0.0f;
  for (const float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, 0.25f * 1.000001f);
  EXPECT_GE(peak, 0.25f * 0.99f);
}

// --- Cuts ---

TEST(ToneSynthCut, ACutSoundsLikeTheShortenedTimeline) {
  constexpr std::size_t kCount = 16'000;
  const int64_t cut_ns = atSample(2000.4);  // inside the second segment
  const std::vector<ToneSegment> timeline = busyTimeline();
  std::vector<ToneSegment> shortened(timeline.begin(), timeline.begin() + 2);
  shortened[1].end_ns = cut_ns;
  const std::vector<float> expected = renderTimeline(shortened, kCount);

  // The cut arrives before the audio gets there, or while the cut tone is already sounding.
  const std::size_t renderedBeforeCut[] = {0, 500, 1500, 1999};
  for (const std::size_t before : renderedBeforeCut) {
    auto synth = makeSynth();
    for (const ToneSegment& segment : busyTimeline()) synth->push(segment);
    std::vector<float> samples(kCount);
    synth->render(samples.data(), before);
    synth->cut(cut_ns);
    synth->render(samples.data() + before, kCount - before);
    EXPECT_EQ(samples, expected) << before << " samples rendered before the cut";
  }
}

TEST(ToneSynthCut, FollowsTheSpeakerThroughAStop) {
  Clock clock;
  Speaker speaker(clock);
  auto live = makeSynth();
  speaker.setSynth(live.get());
  for (int i = 0; i < 3; ++i) speaker.playTone(400 + 100 * i, 9.1);  // about half a second each
  const int64_t queuedUntil_ns = live->pushedUntil_ns();
  std::vector<float> heard(96'000);
  live->render(heard.data(), 24'000);  // the audio side half a second in
  clock.waitUntil(kSecond_ns * 7 / 10);
  speaker.stop();
  const int64_t stoppedAt_ns = live->pushedUntil_ns();
  speaker.playTone(1000, 1);
  live->render(heard.data() + 24'000, heard.size() - 24'000);
  speaker.setSynth(nullptr);

  // The game's side knows how long what it pushed sounds: the three tones, then up to the stop.
  EXPECT_GT(queuedUntil_ns, kSecond_ns * 14 / 10);
  EXPECT_EQ(stoppedAt_ns, kSecond_ns * 7 / 10);
  EXPECT_EQ(live->pushedUntil_ns(), speaker.timeline().back().end_ns);

  // What was heard is what the timeline says sounded.
  EXPECT_EQ(heard, renderTimeline(speaker.timeline(), heard.size()));
  ASSERT_EQ(speaker.timeline().size(), 3u);
  EXPECT_EQ(speaker.timeline()[1].end_ns, kSecond_ns * 7 / 10);
}

// --- The ring and the controls ---

TEST(ToneSynthRing, AFullRingRefusesUntilTheAudioSideDrainsIt) {
  auto synth = makeSynth();
  for (std::size_t i = 0; i < ToneSynth::kRingCapacity; ++i) {
    const auto start_ns = static_cast<int64_t>(i) * 1'000'000;
    ASSERT_TRUE(synth->push({start_ns, start_ns + 500'000, 440.0})) << i;
  }
  EXPECT_FALSE(synth->push({kSecond_ns * 2, kSecond_ns * 3, 440.0}));
  EXPECT_FALSE(synth->cut(kSecond_ns * 2));
  float sample = 0.0f;
  synth->render(&sample, 1);
  EXPECT_TRUE(synth->push({kSecond_ns * 2, kSecond_ns * 3, 440.0}));
}

TEST(ToneSynthRing, ProducerAndConsumerOnTwoThreads) {
  // The game thread pushes each tone just before the audio thread needs it; the audio thread
  // renders in callback-sized blocks. The result is that of one thread knowing everything.
  constexpr int kTones = 300;
  constexpr std::size_t kBlock = 256;
  std::vector<ToneSegment> timeline;
  for (int i = 0; i < kTones; ++i) {
    const int64_t start_ns = atSample(i * 160.0 + 0.37 * i);
    timeline.push_back({start_ns, start_ns + atSample(120.5), pcFrequency(200 + 7 * i)});
  }
  const std::size_t count = static_cast<std::size_t>(kTones) * 161 + 1000;
  const std::vector<float> expected = renderTimeline(timeline, count);

  auto synth = makeSynth();
  std::atomic<int64_t> pushedUntil_ns{-1};  // every tone starting before this is in the ring
  std::thread game([&] {
    for (const ToneSegment& segment : timeline) {
      while (!synth->push(segment)) std::this_thread::yield();
      pushedUntil_ns.store(segment.start_ns, std::memory_order_release);
    }
    pushedUntil_ns.store(INT64_MAX, std::memory_order_release);
  });
  std::vector<float> heard(count);
  for (std::size_t done = 0; done < count; done += std::min(kBlock, count - done)) {
    const std::size_t n = std::min(kBlock, count - done);
    const int64_t blockEnd_ns = atSample(static_cast<double>(done + n + 1));
    while (pushedUntil_ns.load(std::memory_order_acquire) < blockEnd_ns) std::this_thread::yield();
    synth->render(heard.data() + done, n);
  }
  game.join();
  EXPECT_EQ(heard, expected);
}

TEST(ToneSynthControls, AmplitudeScalesTheWaveAndIsClamped) {
  const std::vector<ToneSegment> timeline = busyTimeline();
  const std::vector<float> quarter = renderTimeline(timeline, 16'000, 0.25);
  const std::vector<float> half = renderTimeline(timeline, 16'000, 0.5);
  for (std::size_t i = 0; i < quarter.size(); ++i) ASSERT_EQ(half[i], 2.0f * quarter[i]) << i;

  auto synth = makeSynth();
  synth->setAmplitude(3.0);
  EXPECT_EQ(synth->amplitude(), 1.0);
  synth->setAmplitude(-1.0);
  EXPECT_EQ(synth->amplitude(), 0.0);
  const std::vector<float> muted = renderTimeline(timeline, 16'000, 0.0);
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](float s) { return s == 0.0f; }));
}

// --- The headless writers ---

// A file of the running test's own, so that tests running side by side never share one.
std::string outputPath(const std::string& extension) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "vexar_" + test->test_suite_name() + "_" + test->name() + extension;
}

std::string readText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ToneList, OneRowPerSegmentWithSixAndThreeDecimals) {
  const std::string path = outputPath(".csv");
  const std::vector<ToneSegment> timeline = {
      {0, kSecond_ns, pcFrequency(300)},
      {1'234'567'890, 1'234'568'500, 1'193'182.0 / 1000},
      {3'600 * kSecond_ns, 3'600 * kSecond_ns + 499, 66.0},
  };
  const Result<void> written = writeToneList(path, timeline);
  ASSERT_TRUE(written) << written.reason();
  EXPECT_EQ(readText(path),
            "start_s,end_s,frequency_hz\n"
            "0.000000,1.000000,300.021\n"
            "1.234568,1.234569,1193.182\n"
            "3600.000000,3600.000000,66.000\n");

  const Result<void> empty = writeToneList(path, {});
  ASSERT_TRUE(empty) << empty.reason();
  EXPECT_EQ(readText(path), "start_s,end_s,frequency_hz\n");
}

TEST(ToneList, FromTheSpeakersTimeline) {
  Clock clock;
  Speaker speaker(clock);
  speaker.playTune("t130 o4 l16 d e d");
  const std::string path = outputPath(".csv");
  const Result<void> written = writeToneList(path, speaker.timeline());
  ASSERT_TRUE(written) << written.reason();
  std::istringstream lines(readText(path));
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].substr(0, 9), "0.000200,");                   // after the call's cost
  EXPECT_EQ(rows[1].substr(rows[1].rfind(',') + 1), "1188.428");  // 74.25 Hz x 16 on the PC
}

TEST(ToneOutput, UnwritablePathsAreReportedNotThrown) {
  // A folder that does not exist, and a folder in place of the file: the cause, for the
  // caller's one-line message.
  struct Case {
    std::string path;
    int cause;
  };
  const Case cases[] = {{"/nonexistent-vexar-dir/out", ENOENT}, {::testing::TempDir(), EISDIR}};
  for (const Case& c : cases) {
    const Result<void> list = writeToneList(c.path, {{0, 1, 440.0}});
    EXPECT_FALSE(list);
    EXPECT_EQ(list.reason(), std::strerror(c.cause)) << c.path;
    const Result<void> wav = writeWav(c.path, {{0, 1, 440.0}}, kSecond_ns);
    EXPECT_FALSE(wav);
    EXPECT_EQ(wav.reason(), std::strerror(c.cause)) << c.path;
  }
}

struct Wav {
  std::string bytes;
  uint32_t u32(std::size_t at) const {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
      value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
  }
  uint16_t u16(std::size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
  }
  std::size_t sampleCount() const { return (bytes.size() - 44) / 2; }
  int16_t sample(std::size_t i) const { return static_cast<int16_t>(u16(44 + 2 * i)); }
  std::vector<float> floats() const {
    std::vector<float> values(sampleCount());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = sample(i) / 32767.0f;
    return values;
  }
};

Wav writeAndRead(const std::vector<ToneSegment>& timeline, int64_t end_ns) {
  const std::string path = outputPath(".wav");
  const Result<void> written = writeWav(path, timeline, end_ns);
  EXPECT_TRUE(written) << written.reason();
  return Wav{readText(path)};
}

TEST(WavFile, HeaderSays48kHz16BitMonoPcm) {
  const Wav wav = writeAndRead({{0, kSecond_ns / 4, 440.0}}, kSecond_ns / 2);
  ASSERT_EQ(wav.bytes.size(), 44u + 2 * 24'000);
  EXPECT_EQ(wav.bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.u32(4), 36u + 2 * 24'000);
  EXPECT_EQ(wav.bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.u32(16), 16u);      // fmt chunk size
  EXPECT_EQ(wav.u16(20), 1u);       // PCM
  EXPECT_EQ(wav.u16(22), 1u);       // mono
  EXPECT_EQ(wav.u32(24), 48'000u);  // samples a second
  EXPECT_EQ(wav.u32(28), 96'000u);  // bytes a second
  EXPECT_EQ(wav.u16(32), 2u);       // bytes a frame
  EXPECT_EQ(wav.u16(34), 16u);      // bits a sample
  EXPECT_EQ(wav.bytes.substr(36, 4), "data");
  EXPECT_EQ(wav.u32(40), 2u * 24'000);

  const Wav empty = writeAndRead({{0, kSecond_ns, 440.0}}, 0);
  EXPECT_EQ(empty.bytes.size(), 44u);
  EXPECT_EQ(empty.u32(40), 0u);
}

TEST(WavFile, HoldsTheToneAtItsPitchAndSilenceAround) {
  const double frequency_hz = pcFrequency(440);
  const Wav wav = writeAndRead({{kSecond_ns / 4, kSecond_ns, frequency_hz}}, kSecond_ns * 5 / 4);
  ASSERT_EQ(wav.sampleCount(), 60'000u);
  for (std::size_t i = 0; i < 11'990; ++i) ASSERT_EQ(wav.sample(i), 0) << i;
  for (std::size_t i = 48'010; i < 60'000; ++i) ASSERT_EQ(wav.sample(i), 0) << i;
  int16_t peak = 0;
  for (std::size_t i = 0; i < wav.sampleCount(); ++i) {
    peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(wav.sample(i))));
  }
  EXPECT_EQ(peak, 16'384);  // half of full scale
  EXPECT_NEAR(measuredFrequency(wav.floats(), 13'000, 47'000) / frequency_hz, 1.0, 2e-5);
}

TEST(WavFile, TheDefaultSoundIsTheGamesWaveToTheByte) {
  // The clean voice at full volume is the game's own sound: the bytes of this file were taken
  // before the voices existed, and every other voice and volume is a choice on top of them.
  const Wav wav = writeAndRead(busyTimeline(), atSample(16'000));
  uint64_t hash = 14'695'981'039'346'656'037ull;  // FNV-1a
  for (const char byte : wav.bytes) {
    hash = (hash ^ static_cast<uint8_t>(byte)) * 1'099'511'628'211ull;
  }
  EXPECT_EQ(wav.bytes.size(), 32'044u);
  EXPECT_EQ(hash, 0x03f5d5bc2434c776ull);
}

TEST(WavFile, ThousandsOfShortTonesAllSound) {
  // More tones than the synth's ring holds at once: the writer keeps feeding it.
  std::vector<ToneSegment> timeline;
  const int64_t tone_ns = Speaker::toneDuration_ns(0.05);  // two units, the game's shortest
  for (int i = 0; i < 5000; ++i) {
    timeline.push_back({i * tone_ns, (i + 1) * tone_ns, pcFrequency(i % 2 == 0 ? 1000 : 1500)});
  }
  const Wav wav = writeAndRead(timeline, timeline.back().end_ns);
  for (const ToneSegment& segment : timeline) {
    const auto from = static_cast<std::size_t>(segment.start_ns * 48'000 / kSecond_ns) + 2;
    const auto to = static_cast<std::size_t>(segment.end_ns * 48'000 / kSecond_ns) - 2;
    int16_t peak = 0;
    for (std::size_t i = from; i < to && i < wav.sampleCount(); ++i) {
      peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(wav.sample(i))));
    }
    ASSERT_EQ(peak, 16'384) << "the tone at " << segment.start_ns << " ns";
  }
}

}  // namespace
}  // namespace vexar::pc
