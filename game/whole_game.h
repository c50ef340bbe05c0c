#pragma once

#include <span>

#include "game/flow/scene_table.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"
#include "game/sector1/sector1.h"
#include "game/sector2/sector2.h"
#include "game/sector3/sector3.h"

namespace vexar {

// Every module of the game, for Game::modules: the front end, play, and the three sectors.
std::span<const GameModule> gameModules();

// Runs the game from game.scene (start-up, for a new Game) until it ends by ESC in the menu.
void runGame(Game& game);

}  // namespace vexar
