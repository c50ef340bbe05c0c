#pragma once

#include <cstdint>
#include <span>

#include "game/flow/game_state.h"
#include "game/flow/scene.h"
#include "game/images/images.h"
#include "game/pc/pc.h"

namespace vexar {

struct GameModule;

// Everything a game routine works on: the state record, the image buffers and the emulated PC.
// Game routines are free functions taking Game& and nothing else.
struct Game {
  explicit Game(pc::Pc& emulated) : pc(emulated) {}

  GameState state;
  Images images;
  pc::Pc& pc;

  // Bookkeeping of the port, not of the original: the scene being run, and the number of
  // play-loop passes begun (playerFrame calls), for scripts, dumps and tests.
  Scene scene = Scene::StartUp;
  int64_t frame = 0;

  // The modules of the game (game/whole_game.h: gameModules()): the scene routines and the
  // rooms' jump steps the trampoline and the hero's jump look up.
  std::span<const GameModule> modules;
};

}  // namespace vexar
