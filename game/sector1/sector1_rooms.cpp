// The three rooms of sector 1.
#include "game/pc/keyboard.h"
#include "game/play/hazards.h"
#include "game/play/play.h"
#include "game/sector1/sector1.h"
#include "game/sector1/sector1_layout.h"

namespace vexar {

namespace {

// The room's bug step, then its check: the work of every frame and of every jump step.
void bugAndCheck(Game& game, const sector1::Room& room) {
  patrolBug(game, room.patrol);
  checkRoomHazards(game, room.hazards);
}

// Makes the room above current and carries the hero up there from his chamber.
void vaporizeTo(Game& game, const sector1::Room& next) {
  vaporizeIntoRoom(game, {.room = next.room,
                          .heroFloorY = standingY(next.floor.band),
                          .arrivalX = next.arrivalX,
                          .bugStartX = next.bugStartX,
                          .bugDirection = next.bugDirection});
}

}  // namespace

void runRoom1(Game& game) {
  const auto& room = sector1::room(1);
  standOnFloor(game);
  bugAndCheck(game, room);  // a lost life here does not stop the room
  if (spaceOnChamberSpot(game, room.chamber.x)) vaporizeTo(game, sector1::room(2));
  collectDiskCode(game, sector1::kRoom1FirstDiskX, &GameState::diskInRoom);
  collectDiskCode(game, sector1::kRoom1SecondDiskX, &GameState::secondDiskInRoom);
}

void runRoom2(Game& game) {
  const auto& room = sector1::room(2);
  standOnFloor(game);
  bugAndCheck(game, room);
  if (spaceOnChamberSpot(game, room.chamber.x)) vaporizeTo(game, sector1::room(3));
  collectDiskCode(game, sector1::kRoom2DiskX, &GameState::diskInRoom);
}

void runRoom3(Game& game) {
  auto& s = game.state;
  const auto& room = sector1::room(3);
  standOnFloor(game);
  bugAndCheck(game, room);
  // The top chamber lets the hero out only with the sector's four disk codes; without them
  // SPACE there is just a jump that ends on the spot.
  if (spaceOnChamberSpot(game, room.chamber.x) && s.diskCodes == 4) {
    s.bugX = 80;
    s.bugStep = +s.gameSpeed;
    s.room = 1;
    s.heroFloorY = 74;
    s.diskInRoom = 1;
    s.sector = Sector::Two;
    exitSector(game);
  }
  collectDiskCode(game, sector1::kRoom3DiskX, &GameState::diskInRoom);
}

void sector1JumpStep(Game& game) { bugAndCheck(game, sector1::room(game.state.room)); }

}  // namespace vexar
