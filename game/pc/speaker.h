#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "game/pc/clock.h"

namespace vexar::pc {

class ToneSynth;

// One stretch of sound on the timeline, in game time: the speaker sounds `frequency_hz` from
// `start_ns` (inclusive) to `end_ns` (exclusive). Silence is the absence of a segment.
struct ToneSegment {
  int64_t start_ns = 0;
  int64_t end_ns = 0;
  double frequency_hz = 0.0;
};

// The first segment of `timeline` that ends after `t_ns` (its size when none does): segments are
// in time order and do not overlap, so from it on they still sound or wait at that time.
std::size_t firstEndingAfter(const std::vector<ToneSegment>& timeline, int64_t t_ns);

// The PC speaker with its background tone player and the MML tune player.
//
// The tone player consumes the queue in game time: a tone queued at time t starts at t or when
// the one before it ends, whichever is later, and that is when the player takes it off the
// queue. The queue holds at most 32 tones waiting behind the one sounding; playTone waits (in
// game time) while it is full. Everything that sounds is kept on the timeline, which the
// backends render (window: audio device; headless: WAV or tone list).
class Speaker {
 public:
  static constexpr std::size_t kQueueCapacity = 32;
  // A tone's duration unit: 1/582.6 s; d ticks sound for round(32 x d) units, at least one.
  static constexpr double kUnitsPerSecond = 582.6;

  explicit Speaker(Clock& clock) : clock_(clock) {}

  // frequency 37-32767 Hz, duration in clock ticks of 1/18.2 s (more than 0, at most 65535).
  void playTone(double frequency_hz, double duration_ticks);
  // Plays a string of the PC's music language (T, O, L, N, P/R, notes A-G with "+", "#" or "-",
  // lengths and dots; spaces ignored, either case); tempo, octave and length carry over from
  // call to call. Each note sounds 7/8 of its length. Returns when everything before the last
  // entry has finished and the last one's sound is within 1/60 s of its end, so calls in a row
  // sound as one tune. A bad string is a PlatformError and plays nothing.
  void playTune(std::string_view music);
  // Stops all sound now (endProgram): cuts the sounding tone and drops the waiting ones.
  void stop();

  // The exact PC-speaker frequency for a wanted one: 1193182 / floor(1193182 / f).
  static double speakerFrequency(double frequency_hz);
  // The sounding time of a tone of `duration_ticks`.
  static int64_t toneDuration_ns(double duration_ticks);

  // Tones not yet finished at the current game time: the one sounding and those waiting.
  std::size_t queued() const;
  // Tones waiting to be played: queued and not yet started.
  std::size_t waiting() const;
  // What has sounded, in order: the whole run's timeline, or (forgetSettledTones) its recent
  // part, which starts at timelineStart() of the whole.
  const std::vector<ToneSegment>& timeline() const { return timeline_; }
  std::size_t timelineStart() const { return forgotten_; }
  // A run that renders its sound as it goes (the window, a headless run without a tone list or
  // a WAV) needs no record of what has sounded: segments that ended are let go a few thousand at
  // a time, so that hours of play cost no memory. Off by default: the timeline is kept whole.
  void forgetSettledTones(bool forget) { forgetsSettled_ = forget; }

  // Hands every segment to `synth` as it is queued, and every cut (stop) too, so that a live
  // audio output follows the timeline; nullptr detaches. The synth must outlive the speaker or
  // be detached first. Only segments queued after the call are handed on.
  void setSynth(ToneSynth* synth) { synth_ = synth; }

  // The music state, persisting between playTune calls (start: T120 O4 L4).
  int tempo() const { return tempo_; }
  int octave() const { return octave_; }
  int noteLength() const { return noteLength_; }

  // One entry of the queue: a tone, a note or a rest.
  struct Queued {
    int64_t start_ns = 0;
    int64_t soundEnd_ns = 0;  // end of the sounding part (of a rest: its end)
    int64_t end_ns = 0;       // end including the silent part (articulation)
  };

  // Save states: everything the speaker holds, but of the timeline only what may still change.
  // Segments that ended by the time of the copy never change again (stop() shortens or drops
  // only those still sounding or waiting), so the copy keeps the timeline's length and its tail
  // from the first segment not yet ended, or ended less than a second before (what a sound
  // output started again at that moment still renders).
  struct State {
    std::deque<Queued> queue;
    int64_t lastStart_ns = 0;
    int64_t lastEnd_ns = 0;
    int64_t lastSoundEnd_ns = 0;
    int tempo = 120;
    int octave = 4;
    int noteLength = 4;
    std::size_t timelineSize = 0;
    std::vector<ToneSegment> timelineTail;
  };
  State state() const;
  // Puts a copy back. The timeline must still hold the copy's settled segments (it is the same
  // run, or restoreTimeline gave it back first): it is cut to them and the tail appended.
  void restoreState(const State& state);
  // Replaces the whole timeline (a save state of another branch of the run): `timeline` as
  // timeline() was then, starting at `start` of the whole.
  void restoreTimeline(const std::vector<ToneSegment>& timeline, std::size_t start = 0) {
    timeline_ = timeline;
    forgotten_ = start;
  }
  ToneSynth* synth() const { return synth_; }

 private:
  void enqueue(double frequency_hz, int64_t sound_ns, int64_t silence_ns);
  void dropFinished() const;
  void forgetSettled();
  void waitWhileFull();

  Clock& clock_;
  ToneSynth* synth_ = nullptr;
  mutable std::deque<Queued> queue_;
  std::vector<ToneSegment> timeline_;
  std::size_t forgotten_ = 0;  // segments let go from the front of the timeline
  bool forgetsSettled_ = false;
  // The last entry queued: its start, the end of its sound and its end.
  int64_t lastStart_ns_ = 0;
  int64_t lastEnd_ns_ = 0;
  int64_t lastSoundEnd_ns_ = 0;
  int tempo_ = 120;
  int octave_ = 4;
  int noteLength_ = 4;
};

}  // namespace vexar::pc
