#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "game/play/hazards.h"
#include "game/play/scenery.h"
#include "game/flow/scene_table.h"

namespace vexar::sector3 {

// The geometry of sector 3, the A> control centre, in one place: the set-up draws from these
// tables and the rooms take their hazard parameters from the same figures.

// The globe: a magenta disc with black elliptical bands and a white rim, centred on the prompt.
inline constexpr int kGlobeCentreX = 195;
inline constexpr int kGlobeCentreY = 120;
inline constexpr int kGlobeRadius = 30;
inline constexpr int kGlobeRimRadius = 31;
inline constexpr int kGlobeFillX = 200;  // a point inside the disc, below the centre
inline constexpr int kGlobeFillY = 134;
// The aspects of the black bands drawn over the disc, outermost first.
inline constexpr std::array<double, 5> kGlobeBandAspects = {0.8, 0.75, 0.6, 0.4, 0.15};

// The two beams: spark lines at the height of the globe's centre, left one first. The right one
// runs on past the screen's right edge (to x 321) and is cut off there.
struct Spark {
  int x = 0;
  int y = 0;
  int segments = 0;
};
inline constexpr std::array<Spark, 2> kBeams = {{{69, 120, 19}, {226, 120, 19}}};
inline constexpr int kPromptX = 189;
inline constexpr int kPromptY = 117;

// The three standing surfaces: the ledge ends at x 100, the platform at x 260 and x 280.
inline constexpr FloorBand kLedge{73, 67, 100};      // room 31
inline constexpr FloorBand kFloor{183, 67, 319};     // room 32
inline constexpr FloorBand kPlatform{105, 260, 280};  // room 33

// The gaps of the bottom floor, x from-to, in drawing order and in the order room 32 tests them.
// Each is crossed by a spark line 2 rows below the floor's top.
inline constexpr std::array<GapSpan, 4> kFloorGaps = {
    {{105, 140}, {145, 180}, {185, 220}, {235, 270}}};

// The three Vapor Chambers.
inline constexpr Chamber kFloorChamber{310, standingY(kFloor), pc::kMagenta};
inline constexpr Chamber kPlatformChamber{261, standingY(kPlatform), pc::kMagenta};
inline constexpr Chamber kLedgeChamber{70, standingY(kLedge), pc::kMagenta};
// Drawing order.
inline constexpr std::array<Chamber, 3> kChambers = {kFloorChamber, kPlatformChamber,
                                                     kLedgeChamber};

// Where things stand.
inline constexpr int kLedgeFloorY = standingY(kLedge);        // 64
inline constexpr int kFloorFloorY = standingY(kFloor);        // 174
inline constexpr int kPlatformFloorY = standingY(kPlatform);  // 96
inline constexpr int kHeroStartX = 80;
inline constexpr int kFloorArrivalX = 90;      // from the ledge chamber
inline constexpr int kPlatformArrivalX = 277;  // from the floor chamber
inline constexpr int kFloorHitLineY = hitLineY(kFloor);  // 165

// The two bugs of the bottom floor. Each moves every second call by twice its step and goes one
// move past a turn limit before it turns back.
struct FloorBug {
  int GameState::*x = nullptr;
  int GameState::*step = nullptr;
  pc::ImageBuffer Images::*background = nullptr;
  int startX = 0;
  int lowerLimit = 0;  // turns when x < lowerLimit
  int upperLimit = 0;  // turns when x > upperLimit
};
inline constexpr std::array<FloorBug, 2> kFloorBugs = {{
    {&GameState::bugX, &GameState::bugStep, &Images::bugBackground, 70, 72, 93},
    {&GameState::secondBugX, &GameState::secondBugStep, &Images::secondBugBackground, 290, 270,
     307},
}};

// The disk codes, in set-up drawing order: each lies at (x, y) and is picked up with heroX = x.
struct Disk {
  int x = 0;
  int y = 0;
};
inline constexpr Disk kLedgeDisk{90, 65};
inline constexpr Disk kFloorDisk{98, 175};
inline constexpr Disk kFloorSecondDisk{280, 175};
inline constexpr Disk kPlatformDisk{271, 97};

// The ledge and the platform have open ends: a hero past them is marked for the deadly fall.
struct EdgeRoom {
  std::optional<int> fallBelowX;  // heroX < this falls
  int fallAboveX = 0;             // heroX > this falls
  int stopX = 0;                  // the chamber spot
};
inline constexpr EdgeRoom kLedgeRoom{std::nullopt, 100, kLedgeChamber.x};
inline constexpr EdgeRoom kPlatformRoom{253, 280, kPlatformChamber.x};

inline constexpr int kFallBottomK = 116;  // the fall goes on while its counter is at most this
inline constexpr int kDiskCodesToWin = 4;

// Room 32's check: the two bugs, the four gaps and the floor chamber.
const RoomHazards& floorHazards();

// The set-up's drawing.
void drawGlobe(Game& game);
void drawSector(Game& game);

// The deadly fall off the ledge or the platform; returns the scene of the lost life.
Scene fallOffEdge(Game& game);

// The rooms.
void runRoom31(Game& game);
void runRoom32(Game& game);
void runRoom33(Game& game);
void checkRoom31(Game& game);
void checkRoom32(Game& game);
void checkRoom33(Game& game);
void moveFloorBugs(Game& game);
void enterRoom32(Game& game);
void enterRoom33(Game& game);

// The win and the ending.
void completeControlCentre(Game& game);
// The ending's steps: the prompt scene with the three bugs and the title stack, one bug's walk
// off the prompt's ledge and its fall, and the hero's dance.
void drawEndingScene(Game& game);
void dropBugOffLedge(Game& game, int startX);
void danceToEndingTune(Game& game);

// One step of the ending's dance: a music string and how far the hero moves (negative is up).
struct TuneStep {
  std::string_view music;
  int offset_px = 0;
};
extern const std::array<TuneStep, 103> endingTune;

}  // namespace vexar::sector3

namespace vexar {

// The scenes of sector 3 and the ending, and the work of a jump step in its rooms.
Scene setUpSector3(Game& game);
Scene sector3Loop(Game& game);
Scene playEnding(Game& game);
void sector3JumpStep(Game& game);
GameModule sector3Module();

}  // namespace vexar
