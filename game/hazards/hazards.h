#pragma once

#include <optional>
#include <vector>

#include "game/state/game.h"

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

// Shared by every sector.
void stepBug(Game& game);
void checkRoomHazards(Game& game, const RoomHazards& hazards);
void fallIntoGap(Game& game);
void vaporizeTransfer(Game& game);
void exitSector(Game& game);

}  // namespace vexar
