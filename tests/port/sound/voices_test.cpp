// The three voices as a player hears them: the title tune written as a WAV file by the headless
// writer with each voice, and a run of notes that follow each other without a gap, as the
// game's sound effects do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/tone_output.h"
#include "game/pc/tone_synth.h"
#include "port/sound/voice.h"
#include "port/sound/voice_filter.h"
#include "port/sound/volume.h"
#include "tests/port/sound/sound_measures.h"

namespace vexar::test {
namespace {

using pc::ToneSegment;
using pc::ToneSynth;
using port::Voice;

constexpr Voice kVoices[] = {Voice::Clean, Voice::Speaker, Voice::Raw};
constexpr int64_t kMillisecond_ns = 1'000'000;

// A tone edge that stands out this far above the wave's own edges is a click. A square wave's
// own edges stay at 0 dB or below, up to about 3 dB where a tone ends a sample or two after an
// edge of the wave (the two steps fall in one window); a click is 10 dB and more.
constexpr double kClick_dB = 6.0;

double pcFrequency(double wanted_hz) { return 1'193'182.0 / std::floor(1'193'182.0 / wanted_hz); }

std::string nameOf(Voice voice) { return std::string(port::voiceName(voice)); }

std::vector<float> wavOf(const std::vector<ToneSegment>& timeline, int64_t end_ns,
                         const pc::WavSound& sound) {
  const std::string path =
      outputPath(nameOf(sound.voice) + "_" + std::to_string(sound.volume_percent) + ".wav");
  const Result<void> written = pc::writeWav(path, timeline, end_ns, sound);
  EXPECT_TRUE(written) << written.reason();
  return readWav(path);
}

// The title tune in each voice at full volume, written once for all the tests that listen to it.
class TitleTune : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    timeline_ = titleTuneTimeline();
    end_ns_ = timeline_.back().end_ns + 100 * kMillisecond_ns;  // the last note dies away
    for (const Voice voice : kVoices) wavs_[voice] = wavOf(timeline_, end_ns_, {.voice = voice});
  }
  // From the first note to the end of the last.
  static double tuneRms_dB(Voice voice) {
    return rms_dB(wavs_[voice], sampleAt(timeline_.front().start_ns),
                  sampleAt(timeline_.back().end_ns));
  }

  static inline std::vector<ToneSegment> timeline_;
  static inline int64_t end_ns_ = 0;
  static inline std::map<Voice, std::vector<float>> wavs_;
};

TEST_F(TitleTune, EveryVoiceLastsAsLongAndIsAsLoudAsClean) {
  // Equal within 1 dB is the promise; the voices' gains are measured, so they hold to 0.1 dB
  // (a change to a voice's filter that forgets to measure its gain again fails here).
  ASSERT_NEAR(static_cast<double>(wavs_[Voice::Clean].size()),
              static_cast<double>(end_ns_) * kRate_hz * 1e-9, 1.0);
  for (const Voice voice : kVoices) {
    EXPECT_EQ(wavs_[voice].size(), wavs_[Voice::Clean].size()) << nameOf(voice);
    EXPECT_NEAR(tuneRms_dB(voice), tuneRms_dB(Voice::Clean), 0.1) << nameOf(voice);
  }
  EXPECT_NEAR(tuneRms_dB(Voice::Clean), -7.53, 0.01);  // the level the gains were measured at
}

TEST_F(TitleTune, EachVoiceSoundsAsItSays) {
  const double clean_dB = 10.0 * std::log10(energy(above(wavs_[Voice::Clean], 6'000.0)));
  // The speaker's cone has lost the sizzle of the square's upper harmonics...
  const double speaker_dB = 10.0 * std::log10(energy(above(wavs_[Voice::Speaker], 6'000.0)));
  EXPECT_LE(speaker_dB - clean_dB, -12.0);
  // ...the raw square keeps every bit of it, and its aliases too...
  const double raw_dB = 10.0 * std::log10(energy(above(wavs_[Voice::Raw], 6'000.0)));
  EXPECT_GE(raw_dB - clean_dB, 1.0);
  // ...because it is the hard square: one height up or down, or silence.
  const float height = *std::max_element(wavs_[Voice::Raw].begin(), wavs_[Voice::Raw].end());
  for (const float s : wavs_[Voice::Raw]) ASSERT_TRUE(s == 0.0f || std::fabs(s) == height) << s;

  // At this loudness the cone's peaks come near full scale, rounded off before it: nothing clips.
  for (const Voice voice : kVoices) {
    for (const float s : wavs_[voice]) ASSERT_LT(std::fabs(s), 0.9999f) << nameOf(voice);
  }
}

TEST_F(TitleTune, NoVoiceClicksAtItsToneEdges) {
  for (const Voice voice : kVoices) {
    const EdgeTransient edges = edgeTransient(wavs_[voice], timeline_);
    EXPECT_LT(edges.worst_dB, kClick_dB) << nameOf(voice) << " at " << edges.at_ns << " ns";
  }
}

TEST_F(TitleTune, AClickAtAToneEdgeIsCaught) {
  // The speaker voice with its silences forced to exact zeros, as an output that skipped its
  // filter between notes would: the cone's wave is cut off where each note ends.
  std::vector<float> gated = wavs_[Voice::Speaker];
  std::vector<bool> sounding(gated.size(), false);
  for (const ToneSegment& segment : timeline_) {
    for (std::size_t i = sampleAt(segment.start_ns); i < sampleAt(segment.end_ns); ++i) {
      sounding[i] = true;
    }
  }
  for (std::size_t i = 0; i < gated.size(); ++i) {
    if (!sounding[i]) gated[i] = 0.0f;
  }
  EXPECT_GT(edgeTransient(gated, timeline_).worst_dB, kClick_dB);
}

TEST_F(TitleTune, VolumeStepsAreTheCurvesInEveryVoice) {
  for (const Voice voice : kVoices) {
    for (const int volume : {90, 50, 10}) {
      const std::vector<float> quieter =
          wavOf(timeline_, end_ns_, {.voice = voice, .volume_percent = volume});
      const double drop_dB = rms_dB(quieter) - rms_dB(wavs_[voice]);
      // 16-bit words round the quietest a little; the speaker's peaks are no longer rounded off.
      EXPECT_NEAR(drop_dB, port::volumeGain_dB(volume), 0.05) << nameOf(voice) << " " << volume;
    }
    const std::vector<float> silent =
        wavOf(timeline_, end_ns_, {.voice = voice, .volume_percent = 0});
    EXPECT_EQ(silent.size(), wavs_[voice].size());
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float s) { return s == 0.0f; }));
  }
}

// --- Notes without a gap between them ---

// Twelve notes, low and high by turns, each 20 to 35 ms, each starting where the one before it
// ends and between two samples, like the game's sound effects played back to back.
std::vector<ToneSegment> legato() {
  const double wanted_hz[] = {150, 620, 230, 990, 400, 1500, 300, 700, 180, 1200, 520, 260};
  std::vector<ToneSegment> timeline;
  int64_t at_ns = 10 * kMillisecond_ns;
  for (std::size_t i = 0; i < std::size(wanted_hz); ++i) {
    const int64_t length_ns = 20 * kMillisecond_ns + 1'537'123 * static_cast<int64_t>(i % 11);
    timeline.push_back({at_ns, at_ns + length_ns, pcFrequency(wanted_hz[i])});
    at_ns += length_ns;
  }
  return timeline;
}

// Renders a timeline with the synth and the filter as an audio callback does, in blocks.
std::vector<float> render(const std::vector<ToneSegment>& timeline, Voice voice,
                          std::size_t count) {
  auto synth = std::make_unique<ToneSynth>(kRate_hz, 0.5);
  port::VoiceFilter filter;
  port::chooseVoice(voice, *synth, filter);
  for (const ToneSegment& segment : timeline) EXPECT_TRUE(synth->push(segment));
  std::vector<float> samples(count);
  for (std::size_t done = 0; done < count; done += 480) {
    const std::size_t n = std::min<std::size_t>(480, count - done);
    synth->render(samples.data() + done, n);
    filter.process(samples.data() + done, n);
  }
  return samples;
}

TEST(Legato, TheSpeakerAndRawVoicesGoFromNoteToNoteWithoutAClick) {
  const std::vector<ToneSegment> timeline = legato();
  const std::size_t count = sampleAt(timeline.back().end_ns) + 4'800;
  const std::size_t from = sampleAt(timeline.front().start_ns) + 1;
  const std::size_t to = sampleAt(timeline.back().end_ns) - 1;
  const double shortestHalfPeriod = kRate_hz / 2.0 / pcFrequency(1500);  // 16 samples

  for (const Voice voice : {Voice::Speaker, Voice::Raw}) {
    const std::vector<float> samples = render(timeline, voice, count);
    const EdgeTransient edges = edgeTransient(samples, timeline);
    EXPECT_LT(edges.worst_dB, kClick_dB) << nameOf(voice) << " at " << edges.at_ns << " ns";
    // No half-wave cut short where a note changes: each is at least (nearly) as long as the
    // shorter of the two notes' own (the cone's filters shift the speaker's crossings a little).
    EXPECT_GE(static_cast<double>(shortestHalfWave(samples, from, to)), 0.75 * shortestHalfPeriod)
        << nameOf(voice);
  }
}

TEST(Legato, ClicksBetweenNotesAreCaught) {
  const std::vector<ToneSegment> timeline = legato();
  const std::size_t count = sampleAt(timeline.back().end_ns) + 4'800;
  const std::size_t from = sampleAt(timeline.front().start_ns) + 1;
  const std::size_t to = sampleAt(timeline.back().end_ns) - 1;

  // The raw square restarting its wave at every note: where a note ends just into a half-wave,
  // the next one cuts it to a sliver.
  {
    auto synth = std::make_unique<ToneSynth>(kRate_hz, 0.5);
    synth->setWave(ToneSynth::Edges::Hard, ToneSynth::Phase::RestartsEachTone);
    for (const ToneSegment& segment : timeline) synth->push(segment);
    std::vector<float> samples(count);
    synth->render(samples.data(), count);
    EXPECT_LE(shortestHalfWave(samples, from, to), 2u);
  }
  // The speaker voice with a fresh cone for every note: each note's filter starts from rest, so
  // the wave jumps where the notes meet.
  {
    std::vector<float> samples(count, 0.0f);
    for (std::size_t i = 0; i < timeline.size(); ++i) {
      const std::vector<float> note = render({timeline[i]}, Voice::Speaker, count);
      const std::size_t end = i + 1 < timeline.size() ? sampleAt(timeline[i + 1].start_ns) : count;
      std::copy(note.begin() + static_cast<std::ptrdiff_t>(sampleAt(timeline[i].start_ns)),
                note.begin() + static_cast<std::ptrdiff_t>(end),
                samples.begin() + static_cast<std::ptrdiff_t>(sampleAt(timeline[i].start_ns)));
    }
    EXPECT_GT(edgeTransient(samples, timeline).worst_dB, kClick_dB);
  }
}

}  // namespace
}  // namespace vexar::test
