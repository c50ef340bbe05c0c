#pragma once

#include <array>
#include <optional>

#include "game/play/hazards.h"
#include "game/play/scenery.h"
#include "game/flow/scene_table.h"

namespace vexar::sector2 {

// The geometry of sector 2, in one place: the set-up draws from these tables and the rooms take
// their hazard parameters from the same figures.

inline constexpr FloorBand kLedge{83, 67, 100};          // room 21; its right end closes at x 100
inline constexpr FloorBand kBottomFloor{193, 67, 319};   // room 22
inline constexpr FloorBand kMiddleFloor{143, 250, 319};  // room 23; left end line at x 250
inline constexpr FloorBand kTopFloor{83, 200, 319};      // room 24; left end line at x 200

// The gaps of the bottom floor, x from-to, in drawing order (and in the order room 22 tests
// them).
inline constexpr std::array<GapSpan, 3> kBottomGaps = {{{105, 140}, {145, 180}, {220, 255}}};

// The two-pixel wall between the ledge and the right-hand floors: magenta above, white below.
inline constexpr int kWallLeftX = 149;
inline constexpr int kWallRightX = 150;
inline constexpr int kWallTopY = 83;
inline constexpr int kWallColourChangeY = 116;  // the white part starts on this row
inline constexpr int kWallBottomY = 149;

// The three Vapor Chambers, on the bottom, middle and top floors.
inline constexpr Chamber kBottomRightChamber{310, 184, pc::kMagenta};
inline constexpr Chamber kMiddleChamber{252, 134, pc::kCyan};
inline constexpr Chamber kTopRightChamber{310, 74, pc::kMagenta};

// One room of the sector: its floor, its bug, its disk code and its chamber.
struct Room {
  int number = 0;
  int heroFloorY = 0;           // the hero's and the bug's top y on this floor
  std::optional<int> arrivalX;  // where the hero starts in the room; none for room 22, where
                                // the drop lands him wherever he left the ledge
  std::optional<int> bugStartX;
  int bugFirstDirection = 0;       // -1 left, +1 right: bugStep is this times gameSpeed
  BugPatrol patrol;                // the bug's limits; it walks one step past each
  int diskX = 0;                   // the disk code lies at (diskX, heroFloorY); picked up there
  std::optional<Chamber> chamber;  // SPACE on its stripes' x vaporizes the hero onward
};

inline constexpr int kFirstRoom = 21;
inline constexpr int kLastRoom = 24;
inline constexpr int kLedgeEndX = 100;  // a hero past this x has left the ledge
inline constexpr int kDiskCodesToLeave = 4;

// Rooms 21-24.
const Room& room(int number);

// The hazard check of rooms 22-24, built from the floor, gap and chamber tables.
const RoomHazards& roomHazards(int number);

// The set-up and its steps.
void drawSector(Game& game);

// The rooms, the drop and the chamber actions.
void runRoom21(Game& game);
void room21Check(Game& game);
void dropToRoom22(Game& game);
void runRoom22(Game& game);
void runRoom23(Game& game);
void runRoom24(Game& game);
void vaporizeToRoom23(Game& game);
void vaporizeToRoom24(Game& game);
void leaveSector2(Game& game);

// A room's bug routine (its limits, then the patrol step) and its check, for rooms 22-24.
void roomBugStep(Game& game, int number);
void roomCheck(Game& game, int number);

}  // namespace vexar::sector2

namespace vexar {

// The scenes of sector 2, and the work of a jump step in its rooms.
Scene setUpSector2(Game& game);
Scene sector2Loop(Game& game);
void sector2JumpStep(Game& game);
GameModule sector2Module();

}  // namespace vexar
