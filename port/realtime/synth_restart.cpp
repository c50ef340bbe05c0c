#include "port/realtime/synth_restart.h"

namespace vexar::port {

void restartSynthAt(pc::ToneSynth& synth, const std::vector<pc::ToneSegment>& timeline,
                    int64_t at_ns) {
  // A cut at the start of game time drops whatever was waiting and ends the sounding segment
  // there; the seek below forgets it.
  synth.cut(0);
  for (std::size_t i = pc::firstEndingAfter(timeline, at_ns); i < timeline.size(); ++i) {
    synth.push(timeline[i]);
  }
  synth.seek(at_ns);
}

}  // namespace vexar::port
