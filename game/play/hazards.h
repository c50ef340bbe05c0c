#pragma once

#include <optional>
#include <vector>

#include "game/flow/game.h"

namespace vexar {

// An open range of heroX (both ends excluded) in which a hero who is not jumping falls.
struct Gap {
  int gapLow = 0;
  int gapHigh = 0;
};

// One room's hazard parameters, read by checkRoomHazards.
struct RoomHazards {
  int hitLineY = 0;                  // the hero can be hit only while heroY > hitLineY
  std::vector<Gap> gaps;             // tested in order; may be empty
  std::optional<int> floorStartX;    // a hero at floor level with heroX < floorStartX falls
  std::optional<int> stopX;          // heroX of the room's chamber spot
  bool secondBug = false;            // also test secondBugX (sector 3's floor screen)
};

// A room bug's patrol limits (bugLeft, bugRight). A room's bug routine sets them just before
// each patrol step.
struct BugPatrol {
  int bugLeft = 0;
  int bugRight = 0;
};

// A room of sectors 1 and 2 that the hero enters by vaporizing: his floor and where he lands,
// and where the room's bug starts its patrol (direction -1 left, +1 right).
struct RoomEntry {
  int room = 0;
  int heroFloorY = 0;
  int arrivalX = 0;
  int bugStartX = 0;
  int bugDirection = 0;
};

// Shared by every sector.
void stepBug(Game& game);
// The room bug routine: sets bugLeft and bugRight from `patrol`, then stepBug.
void patrolBug(Game& game, const BugPatrol& patrol);
void checkRoomHazards(Game& game, const RoomHazards& hazards);
void fallIntoGap(Game& game);
void vaporizeTransfer(Game& game);
// Makes the room current (its floor, its bug, its disk code still there), then carries the hero
// to its landing place with vaporizeTransfer.
void vaporizeIntoRoom(Game& game, const RoomEntry& next);
void exitSector(Game& game);

}  // namespace vexar
