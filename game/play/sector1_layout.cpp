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

Room makeRoom(int number, FloorLayout floor, ChamberLayout chamber, int arrivalX, int bugStartX,
              int bugDirection, BugPatrol patrol) {
  Room room;
  room.room = number;
  room.floor = std::move(floor);
  room.chamber = chamber;
  room.arrivalX = arrivalX;
  room.bugStartX = bugStartX;
  room.bugDirection = bugDirection;
  room.patrol = patrol;
  // The hit line lies 9 rows above a standing figure's top row; no floor of sector 1 has a
  // floor start (every floor reaches the left wall).
  room.hazards.hitLineY = room.floor.heroFloorY - 9;
  room.hazards.gaps = fallRanges(room.floor);
  room.hazards.stopX = chamber.x;
  return room;
}

// Each vaporize lifts the hero straight up from his chamber: he arrives at the chamber's x on the
// floor above (the bottom room is entered only at set-up, at the hero's start).
std::array<Room, 3> makeRooms() {
  using platform::kCyan;
  using platform::kMagenta;
  return {
      makeRoom(1, FloorLayout{184, {193, 194, 196, 199}, {{100, 125}}, {0}},
               ChamberLayout{310, 184, kMagenta}, 80, 280, -1, BugPatrol{130, 306}),
      makeRoom(2,
               FloorLayout{134, {143, 144, 146, 149}, {{120, 155}, {170, 205}, {220, 255}},
                           {1, 0, 2}},
               ChamberLayout{100, 134, kCyan}, 310, 85, +1, BugPatrol{71, 109}),
      makeRoom(3,
               FloorLayout{74, {83, 84, 86, 89}, {{105, 140}, {145, 180}, {220, 255}},
                           {0, 1, 2}},
               ChamberLayout{310, 74, kMagenta}, 100, 80, +1, BugPatrol{71, 99}),
  };
}

}  // namespace

const std::array<Room, 3>& rooms() {
  static const std::array<Room, 3> table = makeRooms();
  return table;
}

const Room& room(int number) { return rooms().at(static_cast<std::size_t>(number - 1)); }

}  // namespace vexar::sector1
