#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "game/pc/speaker.h"

namespace vexar::pc {

// Turns the speaker's timeline into sound: a band-limited square wave at a sample rate of choice
// (48 kHz by default), shared by the WAV writer and the window's audio callback.
//
// The wave sounds each segment's frequency exactly: its edges fall where they fall between
// samples (no pitch rounded to whole samples), and every edge, including the step in at a
// segment's start and the step out at its end, is a band-limited step (polyBLEP: the ideal wave
// seen through a two-sample triangle window), so nothing clicks and nothing overshoots: every
// sample lies within [-amplitude, amplitude], and silence is exact zeros. The phase is a double
// in [0, 1) that wraps, so a tone may last for hours. A segment whose frequency is at or above
// 0.45 x the sample rate is rendered as silence: it is inaudible, and would only alias (so is
// one without a positive frequency).
//
// Threads. One producer (the game thread) calls push() and cut(); one consumer (the audio
// thread) calls render() / renderAt() / seek() / position_ns(). They meet only in a
// fixed-capacity single-producer single-consumer ring with atomic indices: nothing locks, and
// nothing on the consumer side allocates or blocks. setAmplitude() may be called from any thread.
//
// Use from the game side: hand each new segment to push() in start order as the speaker queues
// it (Speaker::setSynth does this), and call cut(t) when the sound stops early (Speaker::stop):
// segments already pushed then end at t at the latest, and those starting at or after t are
// dropped. Segments must be pushed before the audio side reaches their start; push() returns
// false only if the ring is full (the consumer has not drained it for kRingCapacity entries).
//
// Use from an SDL audio callback (AUDIO_F32, mono, the synth's rate):
//
//     // game thread, at every checkpoint:  gameTime_ns.store(clock.now_ns());
//     void callback(void* user, Uint8* stream, int bytes) {
//       auto& synth = *static_cast<ToneSynth*>(user);
//       float* out = reinterpret_cast<float*>(stream);
//       const std::size_t n = bytes / sizeof(float);
//       const int64_t wanted_ns = gameTime_ns.load() - kLatency_ns;
//       // Follow the game a fixed latency behind; jump only after a stall or a pause, so the
//       // jitter of the callback's timing never breaks the wave.
//       const int64_t drift_ns = synth.position_ns() - wanted_ns;
//       if (drift_ns > kResync_ns || drift_ns < -kResync_ns) synth.renderAt(wanted_ns, out, n);
//       else synth.render(out, n);
//     }
//
// How the wave is drawn is a choice of the port's voices (port/sound); the default is the
// game's own wave, described above. Edges::Hard draws the square at the sample rate instead:
// every sample is the ideal wave's value at its instant, without the band-limiting (the harsh
// edge of the raw voice). Phase::RunsOn carries the phase from a segment into the one that
// starts where it ends, so a change of pitch does not cut a half-wave short; by default each
// segment starts its wave afresh.
//
// render() continues exactly where the previous block ended, so blocks of any sizes give the
// same samples as one large block. renderAt() starts a block at a given game time; a jump of
// the position is not band-limited (it is meant for the first block and for resyncing).
// The consumer forgets segments once it has rendered past them: time only moves forward.
class ToneSynth {
 public:
  static constexpr double kDefaultRate_hz = 48'000.0;
  // Entries (segments and cuts) the ring holds between two renders; the speaker has at most 33
  // tones in flight (one sounding, 32 waiting), so this is ample for any latency.
  static constexpr std::size_t kRingCapacity = 1024;
  // Segments the consumer keeps known at once (the sounding one and those queued after it).
  static constexpr std::size_t kPendingCapacity = 1024;

  enum class Edges : uint8_t { BandLimited, Hard };
  enum class Phase : uint8_t { RestartsEachTone, RunsOn };

  explicit ToneSynth(double sampleRate_hz = kDefaultRate_hz, double amplitude = 0.25);
  ToneSynth(const ToneSynth&) = delete;
  ToneSynth& operator=(const ToneSynth&) = delete;

  // --- Producer side (the game thread) ---
  // Adds a segment; segments come in start order and do not overlap. False if the ring is full.
  bool push(const ToneSegment& segment);
  // Sound stops at `t_ns`: shortens the segments already pushed. False if the ring is full.
  bool cut(int64_t t_ns);
  // The game time up to which what was pushed sounds (0 before anything was).
  int64_t pushedUntil_ns() const { return pushedUntil_ns_; }

  // --- Either thread ---
  // Volume 0-1 (clamped); takes effect at the next block.
  void setAmplitude(double amplitude);
  double amplitude() const { return amplitude_.load(std::memory_order_relaxed); }
  // How the wave is drawn (default: band-limited, restarting each tone); takes effect at the
  // next block.
  void setWave(Edges edges, Phase phase);
  Edges edges() const;
  Phase phase() const;
  double sampleRate_hz() const { return rate_hz_; }

  // --- Consumer side (the audio thread) ---
  // Renders the next `count` samples, continuing from the previous block.
  void render(float* out, std::size_t count);
  // Moves to game time `t_ns` (the next sample rendered is the one at t_ns) and renders.
  void renderAt(int64_t t_ns, float* out, std::size_t count);
  // Moves to game time `t_ns` without rendering.
  void seek(int64_t t_ns);
  // The game time of the next sample render() produces.
  int64_t position_ns() const;
  // Slow motion: each sample covers `speed` x 1/rate of game time from here on, and a tone keeps
  // its pitch (its wave is drawn at its frequency in the samples' own time), so it lasts 1/speed
  // times as long. 1 (the default) is real time; a value outside (0, 1] is taken as 1.
  void setSpeed(double speed);
  double speed() const { return speed_; }
  // Game time per sample at this speed.
  double sampleSpan_ns() const { return speed_ * 1e9 / rate_hz_; }

 private:
  struct Entry {
    ToneSegment segment{};
    bool isCut = false;  // a cut at segment.start_ns
  };
  struct Voice {  // the consumer's view of one segment, times in samples from origin_
    double start = 0.0;
    double end = 0.0;
    double increment = 0.0;  // phase advance per sample: frequency / rate
  };

  bool pushEntry(const Entry& entry);
  void drainRing();
  void applyCut(int64_t t_ns);
  void dropPendingFront();
  double toSamples(int64_t t_ns) const;
  Voice voiceOf(const ToneSegment& segment) const;
  void addStep(double at, double height);
  void advanceInterval();

  const double rate_hz_;
  std::atomic<double> amplitude_;
  std::atomic<uint8_t> wave_{0};  // Edges in bit 0, Phase in bit 1

  // The ring: written by the producer at tail_, read by the consumer at head_.
  std::array<Entry, kRingCapacity> ring_{};
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
  int64_t pushedUntil_ns_ = 0;  // the producer's

  // Consumer state.
  std::array<ToneSegment, kPendingCapacity> pending_{};  // a circular list of known segments
  std::size_t pendingFirst_ = 0;
  std::size_t pendingCount_ = 0;
  int64_t origin_ns_ = 0;       // game time of sample 0
  double speed_ = 1.0;          // game time per sample, as a multiple of 1/rate
  int64_t sample_ = 0;          // the next sample to render, counted from origin_ns_
  bool voiceActive_ = false;    // the first pending segment has begun sounding
  double phase_ = 0.0;          // of the sounding segment, in [0, 1)
  double level_ = 0.0;          // the ideal wave's value at the next sample: -1, 0 or +1
  double carry_ = 0.0;          // band-limiting correction owed to the next sample
  double nowCorrection_ = 0.0;  // correction for the sample being rendered
  bool runOn_ = false;          // this block carries the phase from segment to segment
  // Where the last segment that sounded ended, and its phase there: the phase a segment
  // starting at that instant runs on from.
  int64_t lastEnd_ns_ = 0;
  double lastEndPhase_ = 0.0;
  bool lastEndKnown_ = false;
};

}  // namespace vexar::pc
