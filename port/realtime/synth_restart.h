#pragma once

// The sound after a restore or a rewind. The synthesiser only goes forward: what it holds is the
// sound of the run left behind. It is started again from the speaker's timeline instead, which
// the restore has put back as it was at the restored moment.

#include <cstdint>
#include <vector>

#include "game/pc/speaker.h"
#include "game/pc/tone_synth.h"

namespace vexar::port {

// Drops every segment the synthesiser holds, gives it those of `timeline` still sounding or
// waiting at game time `at_ns`, and moves it there (a tone sounding then goes on in its phase).
// Both sides of the synthesiser are used: no audio callback may run meanwhile.
void restartSynthAt(pc::ToneSynth& synth, const std::vector<pc::ToneSegment>& timeline,
                    int64_t at_ns);

}  // namespace vexar::port
