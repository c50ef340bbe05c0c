// The three rooms of sector 3: the ledge (31), the two-bug bottom floor (32) and the platform
// (33), with their checks, the floor bugs and the two transfers.
#include "game/play/play.h"
#include "game/sector3/sector3.h"

namespace vexar {

namespace sector3 {

namespace {

// The ledge and the platform have no bug and no gap; a step past an open end marks the fall,
// which the loop runs.
void checkEdgeRoom(GameState& state, const EdgeRoom& room) {
  state.jumpStop = 0;
  if (state.heroX > room.fallAboveX || (room.fallBelowX && state.heroX < *room.fallBelowX)) {
    state.fallPending = 1;
  }
  if (state.heroX == room.stopX && state.heroY == state.heroFloorY) state.jumpStop = 1;
}

// One floor bug's move: twice its step, drawn over its own background, turning only after it
// has gone past a limit. The bugs keep to the floor's y whatever bugY holds.
void moveFloorBug(Game& game, const FloorBug& bug) {
  GameState& state = game.state;
  auto& screen = game.pc.screen;
  pc::ImageBuffer& background = game.images.*bug.background;
  int& x = state.*bug.x;
  int& step = state.*bug.step;
  screen.putBlock(x, kFloorFloorY, background, pc::PutAction::Set);
  x += 2 * step;
  screen.captureBlock(x, kFloorFloorY, x + 8, kFloorFloorY + 8, background);
  screen.putBlock(x, kFloorFloorY, game.images.bugImage, pc::PutAction::Set);
  if (x < bug.lowerLimit) step = -step;
  if (x > bug.upperLimit) step = -step;
}

// The vapor transfer into a room of this sector: it runs while the state still describes the
// room left, and the new room starts after it (its floor, its disk code, the hero standing).
void vaporizeToRoom(Game& game, int room, int arrivalX, int floorY) {
  GameState& state = game.state;
  state.targetX = arrivalX;
  state.targetY = floorY;
  vaporizeTransfer(game);
  state.room = room;
  state.heroFloorY = floorY;
  state.diskInRoom = 1;
  state.heroX = arrivalX;
  state.walkingLeft = 0;
  state.walkingRight = 0;
}

}  // namespace

void checkRoom31(Game& game) { checkEdgeRoom(game.state, kLedgeRoom); }
void checkRoom32(Game& game) { checkRoomHazards(game, floorHazards()); }
void checkRoom33(Game& game) { checkEdgeRoom(game.state, kPlatformRoom); }

void moveFloorBugs(Game& game) {
  GameState& state = game.state;
  const bool second = state.bugTurn == 1;
  moveFloorBug(game, kFloorBugs[second ? 1 : 0]);
  state.bugTurn = second ? 0 : 1;
}

void runRoom31(Game& game) {
  standOnFloor(game);
  checkRoom31(game);
  collectDiskCode(game, kLedgeDisk.x, &GameState::diskInRoom);
  if (spaceOnChamberSpot(game, kLedgeChamber.x)) enterRoom32(game);
}

// The hero does not land in the floor's chamber but at a place of his own; the transfer runs
// while the state still describes the ledge.
void enterRoom32(Game& game) {
  vaporizeToRoom(game, 32, kFloorArrivalX, kFloorFloorY);
  GameState& state = game.state;
  state.bugX = kFloorBugs[0].startX;
  state.secondBugX = kFloorBugs[1].startX;
  state.bugStep = state.gameSpeed;
  state.secondBugStep = state.gameSpeed;
  state.secondDiskInRoom = 1;
  state.bugTurn = 0;
}

// Unlike a jump step, the room routine checks before it moves a bug.
void runRoom32(Game& game) {
  standOnFloor(game);
  checkRoom32(game);
  moveFloorBugs(game);
  collectDiskCode(game, kFloorDisk.x, &GameState::diskInRoom);
  collectDiskCode(game, kFloorSecondDisk.x, &GameState::secondDiskInRoom);
  if (spaceOnChamberSpot(game, kFloorChamber.x)) enterRoom33(game);
}

void enterRoom33(Game& game) { vaporizeToRoom(game, 33, kPlatformArrivalX, kPlatformFloorY); }

void runRoom33(Game& game) {
  GameState& state = game.state;
  standOnFloor(game);
  checkRoom33(game);
  collectDiskCode(game, kPlatformDisk.x, &GameState::diskInRoom);
  if (spaceOnChamberSpot(game, kPlatformChamber.x) && state.diskCodes == kDiskCodesToWin) {
    completeControlCentre(game);
  }
}

}  // namespace sector3

// In room 32 a jump step moves a floor bug before the check; the ledge and the platform only
// check.
void sector3JumpStep(Game& game) {
  switch (game.state.room) {
    case 31:
      sector3::checkRoom31(game);
      break;
    case 32:
      sector3::moveFloorBugs(game);
      sector3::checkRoom32(game);
      break;
    case 33:
      sector3::checkRoom33(game);
      break;
    default:
      break;
  }
}

}  // namespace vexar
