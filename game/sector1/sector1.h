#pragma once

#include "game/flow/scene_table.h"

// Sector 1: a new game, the set-up of its three rooms, its loop and its rooms' routines.
namespace vexar {

Scene newGame(Game& game);
Scene setUpSector1(Game& game);
Scene sector1Loop(Game& game);
GameModule sector1Module();

// The rooms of sector 1, run by its loop.
void runRoom1(Game& game);
void runRoom2(Game& game);
void runRoom3(Game& game);

// The work of a jump step in rooms 1-3: the room's bug step, then its check.
void sector1JumpStep(Game& game);

}  // namespace vexar
