#pragma once

#include "game/state/game.h"

namespace vexar {

// The routine behind each Scene. Each returns the scene to go to next.

// game/state
Scene startUp(Game& game);

// game/frontend
Scene runOptionsMenu(Game& game);
Scene showGameInfo(Game& game);

// game/play
Scene newGame(Game& game);
Scene setUpSector1(Game& game);
Scene sector1Loop(Game& game);
Scene restartAfterLoss(Game& game);
Scene gameOver(Game& game);

// game/sector2
Scene setUpSector2(Game& game);
Scene sector2Loop(Game& game);

// game/sector3
Scene setUpSector3(Game& game);
Scene sector3Loop(Game& game);
Scene playEnding(Game& game);

}  // namespace vexar
