// The three rooms of sector 1 and the disk-code award shared by every sector.
#include "game/hazards/hazards.h"
#include "game/platform/keyboard.h"
#include "game/play/play.h"
#include "game/play/sector1_layout.h"

namespace vexar {

namespace {

// The blank corner above the top floor (see vaporizeTransfer): its block becomes the hero's
// background when he picks up a disk code, so his next step erases the code's picture.
constexpr int kBlankCornerX = 310;
constexpr int kBlankCornerY = 50;

void standOnFloor(GameState& s) {
  s.heroY = s.heroFloorY;
  s.bugY = s.heroFloorY;
}

// The room's bug step, then its check: the work of every frame and of every jump step.
void bugAndCheck(Game& game, const sector1::Room& room) {
  patrolBug(game, room.patrol);
  checkRoomHazards(game, room.hazards);
}

bool spaceInChamber(const GameState& s, const sector1::Room& room) {
  return s.lastKey == platform::keys::kSpace && s.heroX == room.chamber.x;
}

// Makes the room above current and carries the hero up there from his chamber.
void vaporizeTo(Game& game, const sector1::Room& next) {
  auto& s = game.state;
  s.targetX = next.arrivalX;
  s.targetY = standingY(next.floor.band);
  s.bugX = next.bugStartX;
  s.bugStep = next.bugDirection * s.gameSpeed;
  s.room = next.room;
  s.heroFloorY = standingY(next.floor.band);
  s.diskInRoom = 1;
  s.heroX = next.arrivalX;
  vaporizeTransfer(game);
}

void collectDisk(Game& game, int diskX, int& stillThere) {
  auto& s = game.state;
  if (s.heroX == diskX && stillThere == 1) {
    awardDiskCode(game);
    stillThere = 0;
    s.diskCodes += 1;
  }
}

}  // namespace

void runRoom1(Game& game) {
  auto& s = game.state;
  const auto& room = sector1::room(1);
  standOnFloor(s);
  bugAndCheck(game, room);  // a lost life here does not stop the room
  if (spaceInChamber(s, room)) vaporizeTo(game, sector1::room(2));
  collectDisk(game, sector1::kRoom1FirstDiskX, s.diskInRoom);
  collectDisk(game, sector1::kRoom1SecondDiskX, s.secondDiskInRoom);
}

void runRoom2(Game& game) {
  auto& s = game.state;
  const auto& room = sector1::room(2);
  standOnFloor(s);
  bugAndCheck(game, room);
  if (spaceInChamber(s, room)) vaporizeTo(game, sector1::room(3));
  collectDisk(game, sector1::kRoom2DiskX, s.diskInRoom);
}

void runRoom3(Game& game) {
  auto& s = game.state;
  const auto& room = sector1::room(3);
  standOnFloor(s);
  bugAndCheck(game, room);
  // The top chamber lets the hero out only with the sector's four disk codes; without them
  // SPACE there is just a jump that ends on the spot.
  if (spaceInChamber(s, room) && s.diskCodes == 4) {
    s.bugX = 80;
    s.bugStep = +s.gameSpeed;
    s.room = 1;
    s.heroFloorY = 74;
    s.diskInRoom = 1;
    s.sector = 2;
    exitSector(game);
  }
  collectDisk(game, sector1::kRoom3DiskX, s.diskInRoom);
}

void sector1JumpStep(Game& game) { bugAndCheck(game, sector1::room(game.state.room)); }

void awardDiskCode(Game& game) {
  auto& s = game.state;
  // A rising pickup tone, 200 Hz to 299 Hz; with sound off the run ends after its first pass.
  for (int frequency_hz = 200; frequency_hz <= 300; frequency_hz += 3) {
    if (s.soundEffectsOn != 1) break;
    game.pc.speaker.playTone(frequency_hz, 0.05);
  }
  game.pc.screen.captureBlock(kBlankCornerX, kBlankCornerY, kBlankCornerX + 7, kBlankCornerY + 8,
                              game.images.heroBackground);
  s.score += 1000;
  showScore(game);
}

}  // namespace vexar
