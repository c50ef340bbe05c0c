#pragma once

// How the audio callback keeps its place on the game's timeline: a pure decision, tested alone.
//
// The callback should render the sound of game time `wanted` = (wall time - origin) - latency.
// It renders block after block, and an audio device's clock never quite matches the wall clock
// (SDL's disk driver is about 1 % off, a sound card a few parts in ten thousand), so the
// synthesiser's position drifts from `wanted`. While the drift is within a millisecond, the
// callback renders on. Beyond it: if the last block ended in silence, it jumps back into place,
// unheard; if a tone is sounding, it nudges the position by at most 0.1 ms a block (the
// synthesiser rejoins the tone in its phase, so the pitch stays and at most one edge comes early
// or late). Only when the drift leaves the hard window (the latency would pass 30 ms, or the
// block would run into game time the game has not reached: a stall) does it jump while sounding,
// and that is an underrun.

#include <cstdint>

namespace vexar::platform::sdl {

struct AudioSyncLimits {
  int64_t quiet_ns = 1'000'000;   // drift left alone
  int64_t nudge_ns = 100'000;     // the most a block moves while sounding
  int64_t ahead_ns = 10'000'000;  // the position may run this far ahead of `wanted`...
  int64_t behind_ns = 8'000'000;  // ...and fall this far behind it
};

enum class AudioStep {
  Continue,   // render on from where the last block ended
  QuietJump,  // jump to `wanted`; the sound is silent here, so nobody hears it
  Nudge,      // move towards `wanted` by at most nudge_ns (nudgeBy tells how far)
  Jump,       // jump to `wanted` while sounding: an underrun
};

// `drift_ns` is the synthesiser's position minus `wanted`.
AudioStep decideAudioStep(int64_t drift_ns, bool firstBlock, bool endedSilent,
                          const AudioSyncLimits& limits = {});

// How far a Nudge moves the position (towards `wanted`, so the opposite sign of the drift).
int64_t nudgeBy(int64_t drift_ns, const AudioSyncLimits& limits = {});

}  // namespace vexar::platform::sdl
