#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "game/pc/keyboard.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#include "tests/kit/game_on_pc.h"

namespace vexar::testing {

// A game started the way the program starts it (the credits screen built the pictures and
// played the title tune, Enter was typed ahead, the frame is drawn, the menu comes next), whose
// scenes run with `watch` called at every platform checkpoint. `watch` may press keys, read the
// screen or the clock, or throw RunStopped to end the scene.
struct WatchedGame : ::testing::Test, GameOnPc, pc::ClockListener {
  std::function<void()> watch;

  void onCheckpoint() override {
    if (watch) watch();
  }

  // Runs startUp with Enter typed ahead: the credits screen ends as soon as its prompt shows.
  void startGame() {
    pc.keyboard.press(pc::keys::kEnter);
    ASSERT_EQ(startUp(game), Scene::Menu);
  }

  // Runs `scene` under the watcher until it returns or the watcher stops it; the watcher is
  // dropped afterwards.
  std::optional<Scene> run(Scene (*scene)(Game&)) {
    pc.clock.setListener(this);
    std::optional<Scene> next;
    try {
      next = scene(game);
    } catch (const pc::RunStopped&) {
    }
    pc.clock.setListener(nullptr);
    watch = nullptr;
    return next;
  }
};

}  // namespace vexar::testing
