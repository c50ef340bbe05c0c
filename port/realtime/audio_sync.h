#pragma once

// How the audio callback keeps its place on the game's timeline: pure parts, tested alone.
//
// The callback should render the sound of game time `wanted` = (wall time - origin) - latency.
// An audio device's clock never quite matches the wall clock: a sound card is a few parts in ten
// thousand off, SDL's disk driver 1-2 % slow (it sleeps a block's length after writing each
// block, so every block takes a little longer than it plays). Rendered at the nominal rate, the
// sound would fall behind the game by up to 20 ms a second, and a long sound (the sector-exit
// bonus, the ending's tune) leaves no silence to put it back in unheard.
//
// So the sound follows the device's own pace: `RateFollower` measures how much wall time the
// device takes per block of samples (an average over seconds, which the jitter of the callback's
// timing hardly moves) and renders that much game time into each block, plus a gentle correction
// (at most 2 %) that draws the remaining drift back to zero over about half a second.
// `StretchedRender` renders the synthesiser's wave at that rate: the synthesiser renders game time
// sample by sample with its phase continuous, and a four-point interpolation reads it at the
// stretched spacing, so the wave never breaks; a device 2 % slow plays the tones 2 % higher, which
// its own slow clock brings back to the true pitch.
//
// `decideAudioStep` keeps the jumps: the first block finds its place, a drift beyond a
// millisecond is put back at once when the last block ended in silence (nobody hears it), and only
// when the drift leaves the hard window (the latency would leave 8-40 ms: a stall) does it jump
// while sounding, an underrun.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/pc/tone_synth.h"

namespace vexar::port {

// The limits are set for the window's sound, 14 ms behind game time in blocks of 10 ms.
struct AudioSyncLimits {
  int64_t quiet_ns = 1'000'000;  // drift left alone in silence
  // The position may run this far ahead of `wanted` (the latency down to 8 ms: any nearer,
  // and a 5 ms block may reach time the game has not yet reached)...
  int64_t ahead_ns = 6'000'000;
  // ...and fall this far behind it (the latency up to 40 ms, for a moment: a callback that came
  // late, as a busy machine's do by 5-25 ms now and then, is drawn back by the rate within a
  // second instead of breaking the wave; less the headroom, so that the latency never passes
  // 40 ms).
  int64_t behind_ns = 26'000'000;
};

enum class AudioStep {
  Continue,   // render on from where the last block ended
  QuietJump,  // jump to `wanted`; the sound is silent here, so nobody hears it
  Jump,       // jump to `wanted` while sounding: an underrun
};

// `drift_ns` is the rendered position minus `wanted`.
AudioStep decideAudioStep(int64_t drift_ns, bool firstBlock, bool endedSilent,
                          const AudioSyncLimits& limits = {});

// How much further behind game time the sound keeps, on a machine too busy to wake the game's
// thread on time. The game waits at every read of the keyboard until the host's clock reaches
// the read, so there what the game has reached is the host's time itself; a block ends the
// latency less a block's length (14 - 10 = 4 ms) behind it. A game thread woken later than that
// (every core busy with other work: a build, a browser, a video call) has not yet queued the
// tones the block reaches, and the block plays past them. So a block that ends nearer than
// `lowMargin_ns` to what the game reached (a near miss, the warning before a miss) moves the
// sound further back, at once, and a long calm brings it back slowly: an idle machine never
// pays for a busy one, and a busy one pays a few milliseconds of latency instead of clicks.
struct HeadroomLimits {
  int64_t lowMargin_ns = 2'000'000;
  // A near miss adds this much (or as much as the block was short of the margin, if more)...
  int64_t step_ns = 3'000'000;
  // ...up to this much in all (the latency up to 24 ms)...
  int64_t most_ns = 10'000'000;
  // ...and not again until the sound has had this long to move back (it glides, as a drift).
  int64_t settle_ns = 1'000'000'000;
  // No near miss for this long: a millisecond less, and so on after each such calm.
  int64_t calm_ns = 20'000'000'000;
  int64_t shrink_ns = 1'000'000;
};

class Headroom {
 public:
  explicit Headroom(const HeadroomLimits& limits = {}) : limits_(limits) {}

  // A block was rendered at host time `now_ns`, ending `margin_ns` before what the game had
  // reached (negative: past it).
  void update(int64_t margin_ns, int64_t now_ns);
  int64_t headroom_ns() const { return headroom_ns_; }

 private:
  HeadroomLimits limits_;
  int64_t headroom_ns_ = 0;
  bool started_ = false;
  bool raised_ = false;
  int64_t lastRaise_ns_ = 0;
  int64_t calmSince_ns_ = 0;
};

struct RateLimits {
  // The device's pace is trusted within 1 +- this: a clock further off than 8 % is broken, and
  // its sound jumps instead of following it. A sound card is a few parts in ten thousand off;
  // SDL's disk driver, which sleeps a block's length after writing each block, takes 4-6 %
  // longer than its 5 ms blocks last.
  double paceRange = 0.08;
  // The pace is averaged over this long (in blocks of the device); until then over all so far.
  int64_t paceWindow_ns = 5'000'000'000;
  // The pace is taken as good while the drift is within this; a jump goes back to the last good
  // pace, since whatever the gaps measured on the way to it (a burst of late callbacks on a
  // loaded machine) was no pace of the device's: learnt, it would run the sound ahead into more
  // jumps for seconds after.
  int64_t goodDrift_ns = 2'000'000;
  // A gap between two callbacks longer than this is a stall or a pause, not the device's pace.
  int64_t stall_ns = 100'000'000;
  // A shorter gap counts as 1 +- this many blocks at most: a sleeping driver's late wake-ups
  // are part of its pace, a longer hold-up is not (and breaks the sound: see goodDrift_ns). A
  // burst of them on a busy machine (SDL's disk driver sleeping late, 20-60 ms now and then)
  // learnt in full ran the pace 5-8 % slow for seconds after the gaps were back to a block's
  // length, and the sound ahead into a jump a second; what is left out of the pace is drift,
  // which the correction draws back.
  double gapRange = 0.5;
  // The remaining drift is drawn back over about this long...
  int64_t correction_ns = 500'000'000;
  // ...by a rate change of at most this much (2 %: a third of a semitone, while a burst of late
  // callbacks is made up for; a sound card's drift needs a few parts in ten thousand).
  double correctionRange = 0.02;
  // The drift the correction sees is averaged over this long, so that one late callback does not
  // shake the pitch...
  int64_t driftWindow_ns = 160'000'000;
  // ...and the rate glides by at most this much from one block to the next (0.1 %: under two
  // cents), except right after a jump.
  double rateStep = 0.001;
};

// Game time per sample, as a multiple of the nominal 1/rate, from block to block.
class RateFollower {
 public:
  explicit RateFollower(const RateLimits& limits = {}) : limits_(limits) {}

  // A block of `block_ns` (its nominal length at the device's rate) is about to be rendered; its
  // callback came at `wall_ns`, and the rendered position is `drift_ns` off `wanted` (0 after a
  // jump). Returns the rate to render it at.
  double update(int64_t wall_ns, int64_t drift_ns, int64_t block_ns);
  // The position is put back to `wanted` for the coming block (call before update()): no drift
  // is left to correct, and the wave breaks anyway, so the rate may change at once; the pace
  // goes back to the last good one.
  void jumped();
  // The callback stood still (a pause): the next gap is no measure of the device.
  void interrupt() { havePrevious_ = false; }

  // The device's measured pace: wall time per nominal time of its samples (1.02: 2 % slow).
  double pace() const { return pace_; }

 private:
  RateLimits limits_;
  double pace_ = 1.0;
  double goodPace_ = 1.0;
  int paceSamples_ = 0;
  double smoothedDrift_ns_ = 0.0;
  double rate_ = 1.0;
  bool rateFree_ = true;  // the next rate need not glide from the last
  bool havePrevious_ = false;
  int64_t previousWall_ns_ = 0;
  int64_t previousBlock_ns_ = 0;
};

// The synthesiser's wave rendered at a rate: `rate` x 1/sample-rate of game time per sample.
// At rate 1 it gives the synthesiser's own samples exactly. Never allocates.
class StretchedRender {
 public:
  explicit StretchedRender(pc::ToneSynth& synth) : synth_(synth) {}

  // Game time of the next sample render() produces.
  int64_t position_ns() const;
  // Slow motion (ToneSynth::setSpeed): game time per sample at `speed` x real time, the pitch
  // kept. Between blocks only.
  void setSpeed(double speed) { synth_.setSpeed(speed); }
  double speed() const { return synth_.speed(); }
  // The next `count` samples, continuing from the previous block.
  void render(double rate, float* out, std::size_t count);
  // Moves to game time `t_ns` (not band-limited: for jumps) and renders.
  void renderAt(int64_t t_ns, double rate, float* out, std::size_t count);

 private:
  static constexpr std::size_t kChunk = 1024;  // outputs per pass; the scratch holds their input
  void renderChunk(double rate, float* out, std::size_t count);
  float next();

  pc::ToneSynth& synth_;
  // The synthesiser's samples around the read point, which lies `fraction_` of the way from
  // history_[1] to history_[2]; the synthesiser's next sample follows history_[3].
  std::array<float, 4> history_{};
  double fraction_ = 0.0;
  std::array<float, 2 * kChunk + 8> scratch_{};
  std::size_t scratchNext_ = 0;
};

}  // namespace vexar::port
