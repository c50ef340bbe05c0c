#include "game/play/sector1_layout.h"

namespace vexar::sector1 {

namespace {

// A standing hero falls while his 8-pixel box lies over the gap: between its left edge and 8
// pixels before its right edge, both ends excluded.
std::vector<Gap> fallRanges(const FloorLayout& floor) {
  std::vector<Gap> ranges;
  for (const GapSpan& span : floor.gaps) ranges.push_back(Gap{span.leftX, span.rightX - 8});
  return ranges;
}

// Completes a room with its check: the hit line lies 9 rows above a standing figure's top row,
// and no floor of sector 1 has a floor start (every floor reaches the left wall).
Room withHazards(Room room) {
  room.hazards.hitLineY = room.floor.heroFloorY - 9;
  room.hazards.gaps = fallRanges(room.floor);
  room.hazards.stopX = room.chamber.x;
  return room;
}

// Each vaporize lifts the hero straight up from his chamber: he arrives at the chamber's x on the
// floor above (the bottom room is entered only at set-up, at the hero's start).
std::array<Room, 3> makeRooms() {
  using platform::kCyan;
  using platform::kMagenta;
  return {
      withHazards({.room = 1,
                   .floor = {184, {193, 194, 196, 199}, {{100, 125}}, {0}},
                   .chamber = {310, 184, kMagenta},
                   .arrivalX = 80,
                   .bugStartX = 280,
                   .bugDirection = -1,
                   .patrol = {130, 306},
                   .hazards = {}}),
      withHazards(
          {.room = 2,
           .floor = {134, {143, 144, 146, 149}, {{120, 155}, {170, 205}, {220, 255}}, {1, 0, 2}},
           .chamber = {100, 134, kCyan},
           .arrivalX = 310,
           .bugStartX = 85,
           .bugDirection = +1,
           .patrol = {71, 109},
           .hazards = {}}),
      withHazards({.room = 3,
                   .floor = {74, {83, 84, 86, 89}, {{105, 140}, {145, 180}, {220, 255}}, {0, 1, 2}},
                   .chamber = {310, 74, kMagenta},
                   .arrivalX = 100,
                   .bugStartX = 80,
                   .bugDirection = +1,
                   .patrol = {71, 99},
                   .hazards = {}}),
  };
}

}  // namespace

const std::array<Room, 3>& rooms() {
  static const std::array<Room, 3> table = makeRooms();
  return table;
}

const Room& room(int number) { return rooms().at(static_cast<std::size_t>(number - 1)); }

}  // namespace vexar::sector1
