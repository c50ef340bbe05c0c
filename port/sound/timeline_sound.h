#pragma once

// The speaker's timeline as 16-bit samples at 48 kHz in a voice, rendered a block at a time as
// the game goes on: what `--wav` writes, and what the libretro core hands its frontend each
// frame. One renderer for both, so the core sounds like the WAV file to the sample.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/pc/speaker.h"
#include "game/pc/tone_synth.h"
#include "port/sound/voice.h"
#include "port/sound/voice_filter.h"

namespace vexar::port {

class TimelineSound {
 public:
  static constexpr int kRate_hz = 48'000;
  // The square wave's height against full scale at volume 100.
  static constexpr double kAmplitude = 0.5;

  // `volume_percent` as port/sound/volume.h has it: 100 is 0 dB.
  explicit TimelineSound(Voice voice = Voice::Clean, int volume_percent = 100);

  // The voice of the samples from the next block on.
  void setVoice(Voice voice);

  // The sample at game time `t_ns` (rounded to the nearest), and the game time sample `n` starts.
  static int64_t sampleAt(int64_t t_ns);
  static int64_t timeOfSample(int64_t n);

  // The samples rendered so far: the next one rendered is this one, from game time 0.
  int64_t samplesDone() const { return done_; }

  // Renders the next `out.size()` samples of `timeline`, which is Speaker::timeline() with its
  // first segment number `start` of the run's (Speaker::timelineStart). A game still running has
  // got to game time `settled_ns`: segments that start later may yet be dropped (the sound
  // stopped), so they are not taken yet, and one that sounds may yet be cut short, which the
  // next block follows. The timeline must then reach well past the block's end: every tone that
  // starts before it has started.
  void render(const std::vector<pc::ToneSegment>& timeline, std::size_t start,
              std::span<int16_t> out, int64_t settled_ns = INT64_MAX);

  // Starts again at sample `n` of a timeline put back by a save state: the tones still sounding
  // there go on in their phase.
  void restartAt(const std::vector<pc::ToneSegment>& timeline, std::size_t start, int64_t n,
                 int64_t settled_ns);

 private:
  void take(const std::vector<pc::ToneSegment>& timeline, std::size_t start, int64_t settled_ns);

  std::unique_ptr<pc::ToneSynth> synth_;  // large: its ring is on the heap
  VoiceFilter filter_;
  Voice voice_;
  int64_t done_ = 0;
  std::size_t nextSegment_ = 0;  // of the run's, the next to hand the synth
  // The last one handed over, and its end then: the game may cut it short after.
  std::optional<std::size_t> lastPushed_;
  int64_t lastPushedEnd_ns_ = 0;
  std::vector<float> block_;
};

}  // namespace vexar::port
