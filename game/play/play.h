#pragma once

#include <optional>
#include <string_view>

#include "game/flow/scene_table.h"

namespace vexar {

// The scenes of a lost life: the restart of the current sector, and the end of the game.
Scene restartAfterLoss(Game& game);
Scene gameOver(Game& game);
GameModule playModule();

// Shared by the sectors' set-ups, loops and rooms.
void writeText(Game& game, int row, int column, std::string_view text);
void startSector(Game& game);
void showScore(Game& game);
void drawSpark(Game& game, int x, int y, int segments);
void playerFrame(Game& game);
void awardDiskCode(Game& game);
void loseLife(Game& game);

// Steps every room routine of every sector takes by the same rule (game/play/rooms.cpp).
// The routine's first step: the hero (out of any jump) and the room's bug stand on the floor.
void standOnFloor(Game& game);
// SPACE was this frame's key and the hero stands on the chamber spot at chamberX.
bool spaceOnChamberSpot(const Game& game, int chamberX);
// A disk code still lying where the hero stands is picked up: awardDiskCode, its flag
// (diskInRoom or secondDiskInRoom) cleared, one more code counted.
void collectDiskCode(Game& game, int diskX, int GameState::*stillThere);
void refillPower(Game& game);
void drainPower(Game& game);

// The hero's moves, run by playerFrame.
void stepRight(Game& game);
void stepLeft(Game& game);
void jump(Game& game);

// Where a sector loop goes after a lost life: gameOver when `outcome` is 2, restartAfterLoss
// when it is 1, nowhere (keep playing) when it is 0.
std::optional<Scene> sceneAfterLostLife(const Game& game);


}  // namespace vexar
