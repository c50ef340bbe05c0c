#pragma once

#include <cstdint>

#include "game/pc/backend.h"

namespace vexar::pc {

// The backend of a headless run: no window, no audio device, no host keyboard. It never sleeps
// and never looks at the wall clock, so game time runs as fast as the CPU allows and a run is
// the same every time. Keys, screenshots and dumps come from the script runner, which sits in
// front of it as the clock's listener; sound stays on the speaker's timeline for the tone list
// and the WAV file.
class HeadlessBackend : public Backend {
 public:
  void attach(Pc& pc) override { pc_ = &pc; }
  void onCheckpoint() override { ++checkpoints_; }
  void finish() override { finished_ = true; }

  // How many checkpoints the run has passed, and whether the game ended by itself.
  int64_t checkpoints() const { return checkpoints_; }
  bool finished() const { return finished_; }
  Pc* pc() const { return pc_; }

 private:
  Pc* pc_ = nullptr;
  int64_t checkpoints_ = 0;
  bool finished_ = false;
};

}  // namespace vexar::pc
