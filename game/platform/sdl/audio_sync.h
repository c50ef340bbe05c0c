#pragma once

// How the audio callback keeps its place on the game's timeline: a pure decision, tested alone.
//
// The callback should render the sound of game time `wanted` = (wall time - origin) - latency.
// It renders block after block, and an audio device's clock never quite matches the wall clock
// (SDL's disk driver is a few per cent off, a sound card a few parts in ten thousand), so the
// synthesiser's position drifts from `wanted`. Continuing costs nothing; a jump is a click, unless
// the sound is silent there. So: while the drift is small, continue; when it passes a millisecond
// of slack and the last block ended in silence, jump back into place unheard; only when it leaves
// the hard window (the latency would pass 30 ms, or the block would run into game time the game has
// not reached) jump while sounding, and count that as an underrun.

#include <cstdint>

namespace vexar::platform::sdl {

struct AudioSyncLimits {
  int64_t quiet_ns = 1'000'000;   // drift corrected while silent
  int64_t ahead_ns = 10'000'000;  // the position may run this far ahead of `wanted`...
  int64_t behind_ns = 8'000'000;  // ...and fall this far behind it
};

enum class AudioStep {
  Continue,   // render on from where the last block ended
  QuietJump,  // jump to `wanted`; the sound is silent here, so nobody hears it
  Jump,       // jump to `wanted` while sounding: an underrun
};

// `drift_ns` is the synthesiser's position minus `wanted`.
AudioStep decideAudioStep(int64_t drift_ns, bool firstBlock, bool endedSilent,
                          const AudioSyncLimits& limits = {});

}  // namespace vexar::platform::sdl
