#pragma once

// The test kit's game: a Game on a headless machine with every module of the game, and a
// listener that calls a function at every platform checkpoint.

#include <functional>
#include <utility>
#include <vector>

#include "game/pc/pc.h"
#include "game/whole_game.h"

namespace vexar::testing {

// A game on a headless machine of its own, its screen opened, every module in place (so the
// scenes and the rooms' jump steps are found as in the program). Nothing is drawn yet.
struct GameOnPc {
  pc::Pc pc;
  Game game{pc};
  pc::Screen& screen = pc.screen;

  GameOnPc() {
    game.modules = gameModules();
    screen.openScreen();
  }

  // The frequencies of the tones queued so far, in order, as the speaker plays them.
  std::vector<double> toneFrequencies() const {
    std::vector<double> frequencies;
    for (const auto& segment : pc.speaker.timeline()) frequencies.push_back(segment.frequency_hz);
    return frequencies;
  }
};

// Calls `action` at every platform checkpoint: tests use it to press keys at given frames or to
// watch the game while a routine runs.
class Watcher : public pc::ClockListener {
 public:
  explicit Watcher(std::function<void()> action) : action_(std::move(action)) {}
  void onCheckpoint() override { action_(); }

 private:
  std::function<void()> action_;
};

}  // namespace vexar::testing
