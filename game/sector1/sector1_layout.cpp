#include "game/sector1/sector1_layout.h"

#include <string>

#include "game/pc/platform_error.h"

namespace vexar::sector1 {

namespace {

// Completes a room with its check, from the floor as drawn; no floor of sector 1 has a floor
// start (every floor reaches the left wall).
Room withHazards(Room room) {
  room.hazards.hitLineY = hitLineY(room.floor.band);
  for (const GapSpan& gap : room.floor.gaps) room.hazards.gaps.push_back(fallRange(gap));
  room.hazards.stopX = room.chamber.x;
  return room;
}

// Each vaporize lifts the hero straight up from his chamber: he arrives at the chamber's x on the
// floor above (the bottom room is entered only at set-up, at the hero's start).
std::array<Room, 3> makeRooms() {
  using pc::kCyan;
  using pc::kMagenta;
  return {
      withHazards({.room = 1,
                   .floor = {{193, kPlayLeftX, kPlayRightX}, {{100, 125}}, {0}},
                   .chamber = {310, 184, kMagenta},
                   .arrivalX = 80,
                   .bugStartX = 280,
                   .bugDirection = -1,
                   .patrol = {130, 306},
                   .hazards = {}}),
      withHazards({.room = 2,
                   .floor = {{143, kPlayLeftX, kPlayRightX},
                             {{120, 155}, {170, 205}, {220, 255}},
                             {1, 0, 2}},
                   .chamber = {100, 134, kCyan},
                   .arrivalX = 310,
                   .bugStartX = 85,
                   .bugDirection = +1,
                   .patrol = {71, 109},
                   .hazards = {}}),
      withHazards({.room = 3,
                   .floor = {{83, kPlayLeftX, kPlayRightX},
                             {{105, 140}, {145, 180}, {220, 255}},
                             {0, 1, 2}},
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

const Room& room(int number) {
  if (number < 1 || number > static_cast<int>(rooms().size())) {
    throw pc::PlatformError("sector1::room(" + std::to_string(number) +
                            "): sector 1 has rooms 1-3");
  }
  return rooms()[static_cast<std::size_t>(number - 1)];
}

}  // namespace vexar::sector1
