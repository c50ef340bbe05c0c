/*
 * Joins the modules into one table and installs it before the scenes run.
 */
#include "game/whole_game.h"

#include <array>

namespace vexar {

std::span<const GameModule> gameModules() {
  // Static, since the returned span does not own the array.
  static const std::array<GameModule, 5> modules = {frontendModule(), playModule(), sector1Module(),
                                                    sector2Module(), sector3Module()};
  return modules;
}

void runGame(Game& game) {
  game.modules = gameModules();
  runScenes(game);
}

}  // namespace vexar
