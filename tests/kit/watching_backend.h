#pragma once

// A headless host that looks at the game at every checkpoint: the backend of a script played in
// a test (playScript), which then sees the game as the script's commands find it.

#include <functional>
#include <utility>

#include "game/flow/game.h"
#include "game/pc/backend.h"

namespace vexar::testing {

class WatchingBackend final : public pc::Backend {
 public:
  WatchingBackend(const Game& game, std::function<void(const Game&)> watch)
      : game_(game), watch_(std::move(watch)) {}
  void attach(pc::Pc&) override {}
  void onCheckpoint() override { watch_(game_); }

 private:
  const Game& game_;
  std::function<void(const Game&)> watch_;
};

}  // namespace vexar::testing
