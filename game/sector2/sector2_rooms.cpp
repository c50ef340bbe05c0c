// The four rooms of sector 2, the drop from the ledge and the three chamber actions.
#include <array>
#include <span>
#include <string>

#include "game/pc/keyboard.h"
#include "game/pc/platform_error.h"
#include "game/play/play.h"
#include "game/sector2/sector2.h"

namespace vexar::sector2 {

namespace {

using pc::PutAction;

// The drop: the falling hero is an 8 x 9 block, one row lower per pass, down to the row above
// the bottom floor's standing place.
constexpr int kHeroBlockWidth = 8;
constexpr int kDropToneBase_hz = 700;
constexpr int kDropToneSlope_hz = 2;
constexpr double kDropTone_ticks = 0.1;

constexpr std::array<Room, 4> kRooms = {{
    {.number = 21,
     .heroFloorY = standingY(kLedge),
     .arrivalX = 80,
     .bugStartX = std::nullopt,
     .patrol = {},
     .diskX = 68,
     .chamber = std::nullopt},
    {.number = 22,
     .heroFloorY = standingY(kBottomFloor),
     .arrivalX = std::nullopt,
     .bugStartX = 70,
     .bugFirstDirection = -1,
     .patrol = {70, 99},
     .diskX = 290,
     .chamber = kBottomRightChamber},
    // The hero's pixels fly straight up from the bottom-right chamber to the middle floor's
    // right end, and from the middle chamber to the top floor above it.
    {.number = 23,
     .heroFloorY = standingY(kMiddleFloor),
     .arrivalX = kBottomRightChamber.x,
     .bugStartX = 262,
     .bugFirstDirection = +1,
     .patrol = {250, 309},
     .diskX = 300,
     .chamber = kMiddleChamber},
    {.number = 24,
     .heroFloorY = standingY(kTopFloor),
     .arrivalX = kMiddleChamber.x,
     .bugStartX = 210,
     .bugFirstDirection = +1,
     .patrol = {200, 309},
     .diskX = 230,
     .chamber = kTopRightChamber},
}};

// Each room's check from its floor as drawn: a short floor is left at its left end line.
RoomHazards buildHazards(const Room& r, const FloorBand& floor, std::span<const GapSpan> gaps,
                         bool shortFloor) {
  RoomHazards hazards;
  hazards.hitLineY = hitLineY(floor);
  for (const GapSpan& gap : gaps) hazards.gaps.push_back(fallRange(gap));
  if (shortFloor) hazards.floorStartX = floorStartX(floor.fromX);
  if (r.chamber) hazards.stopX = r.chamber->x;
  return hazards;
}

const std::array<RoomHazards, 3> kHazards = {
    buildHazards(kRooms[1], kBottomFloor, kBottomGaps, false),  // it reaches the wall
    buildHazards(kRooms[2], kMiddleFloor, {}, true),
    buildHazards(kRooms[3], kTopFloor, {}, true),
};

// Makes the next room current and carries the hero there from the chamber he stands in.
void vaporizeTo(Game& game, const Room& next) {
  vaporizeIntoRoom(game, {.room = next.number,
                          .heroFloorY = next.heroFloorY,
                          .arrivalX = *next.arrivalX,
                          .bugStartX = *next.bugStartX,
                          .bugDirection = next.bugFirstDirection});
}

// The room's disk code lies at its x on the floor, collected when the hero stands exactly on it.
void collectRoomDiskCode(Game& game, const Room& r) {
  collectDiskCode(game, r.diskX, &GameState::diskInRoom);
}

bool spaceInRoomChamber(const Game& game, const Room& r) {
  return r.chamber && spaceOnChamberSpot(game, r.chamber->x);
}

}  // namespace

const Room& room(int number) {
  if (number < kFirstRoom || number > kLastRoom) {
    throw pc::PlatformError("sector 2 has no room " + std::to_string(number));
  }
  return kRooms[static_cast<std::size_t>(number - kFirstRoom)];
}

const RoomHazards& roomHazards(int number) {
  if (number <= kFirstRoom || number > kLastRoom) {
    throw pc::PlatformError("sector 2 has no hazard check for room " + std::to_string(number));
  }
  return kHazards[static_cast<std::size_t>(number - kFirstRoom - 1)];
}

void roomBugStep(Game& game, int number) { patrolBug(game, room(number).patrol); }

void roomCheck(Game& game, int number) { checkRoomHazards(game, roomHazards(number)); }

// The ledge has no bug, no gap and no chamber: its check only notices the hero leaving it.
void room21Check(Game& game) {
  GameState& s = game.state;
  s.jumpStop = 0;
  if (s.heroX > kLedgeEndX) s.dropPending = 1;
}

void runRoom21(Game& game) {
  standOnFloor(game);
  room21Check(game);
  collectRoomDiskCode(game, room(21));
}

// The hero falls straight down from where he passed the end of the ledge. The drop itself costs
// no life; a landing inside the first gap's range is caught by room 22's check in this frame.
void dropToRoom22(Game& game) {
  GameState& s = game.state;
  Images& images = game.images;
  pc::Screen& screen = game.pc.screen;
  const Room& bottom = room(22);

  s.dropPending = 0;
  screen.captureBlock(s.heroX, s.heroY, s.heroX + kHeroBlockWidth - 1, s.heroY + kFigureHeight - 1,
                      images.heroSnapshot);
  screen.putBlock(s.heroX, s.heroY, images.heroBackground, PutAction::Set);
  for (int y = s.heroY; y < bottom.heroFloorY; ++y) {
    screen.captureBlock(s.heroX, y, s.heroX + kHeroBlockWidth - 1, y + kFigureHeight - 1,
                        images.heroBackground);
    screen.putBlock(s.heroX, y, images.heroSnapshot, PutAction::Set);
    if (s.soundEffectsOn == 1) {
      game.pc.speaker.playTone(kDropToneBase_hz - kDropToneSlope_hz * y, kDropTone_ticks);
    }
    screen.putBlock(s.heroX, y, images.heroBackground, PutAction::Set);
  }
  // Kept as the original has it: the hero is put on the floor without saving the block under
  // him, so heroBackground still holds the block of the row above. Over the empty floor both
  // blocks are black, and his next step erases him cleanly.
  screen.putBlock(s.heroX, bottom.heroFloorY, images.heroSnapshot, PutAction::Set);

  s.room = bottom.number;
  s.heroFloorY = bottom.heroFloorY;
  s.walkingRight = 0;
  s.walkingLeft = 0;
  s.diskInRoom = 1;
  s.bugX = *bottom.bugStartX;
  s.bugStep = bottom.bugFirstDirection * s.gameSpeed;
}

void runRoom22(Game& game) {
  const Room& r = room(22);
  standOnFloor(game);
  roomBugStep(game, r.number);
  roomCheck(game, r.number);
  if (spaceInRoomChamber(game, r)) vaporizeToRoom23(game);
  collectRoomDiskCode(game, r);
}

// Rooms 23 and 24 check before their bug steps, unlike room 22: a bug that steps into reach is
// noticed only in the next frame or jump step.
void runRoom23(Game& game) {
  const Room& r = room(23);
  standOnFloor(game);
  roomCheck(game, r.number);
  roomBugStep(game, r.number);
  if (spaceInRoomChamber(game, r)) vaporizeToRoom24(game);
  collectRoomDiskCode(game, r);
}

void runRoom24(Game& game) {
  const Room& r = room(24);
  standOnFloor(game);
  roomCheck(game, r.number);
  roomBugStep(game, r.number);
  if (spaceInRoomChamber(game, r) && game.state.diskCodes == kDiskCodesToLeave) {
    leaveSector2(game);
  }
  collectRoomDiskCode(game, r);
}

void vaporizeToRoom23(Game& game) { vaporizeTo(game, room(23)); }
void vaporizeToRoom24(Game& game) { vaporizeTo(game, room(24)); }

void leaveSector2(Game& game) {
  game.state.sector = Sector::Three;
  exitSector(game);
}

}  // namespace vexar::sector2

namespace vexar {

// A jump step in sector 2: on the ledge only its check; on the other floors the room's bug step,
// then its check.
void sector2JumpStep(Game& game) {
  const int number = game.state.room;
  if (number == sector2::kFirstRoom) {
    sector2::room21Check(game);
  } else if (number > sector2::kFirstRoom && number <= sector2::kLastRoom) {
    sector2::roomBugStep(game, number);
    sector2::roomCheck(game, number);
  }
}

}  // namespace vexar
