#pragma once

#include <array>
#include <vector>

#include "game/hazards/hazards.h"
#include "game/platform/screen.h"

namespace vexar::sector1 {

// The screen of sector 1: three floors, one room each, from the bottom up. Everything drawn at
// set-up and everything the rooms test comes from these tables, so the picture and the rules
// cannot drift apart.

inline constexpr int kPlayLeftX = 67;
inline constexpr int kPlayRightX = 319;

// A gap cut into a floor band from leftX to rightX, with a spark line running exactly across it.
struct GapSpan {
  int leftX = 0;
  int rightX = 0;
};

struct FloorLayout {
  int heroFloorY = 0;              // top y of a hero or bug standing on the floor
  std::array<int, 4> whiteRows{};  // the band's white rows, top first
  std::vector<GapSpan> gaps;       // left to right: the order of drawing and of testing
  std::vector<int> sparkOrder;     // indices into gaps, in the order the sparks are drawn
};

// A Vapor Chamber: 8 x 9 stripes at the room's chamber spot, the top stripe in topStripeColour,
// alternating with the other of cyan and magenta, under a white frame open at the bottom.
struct ChamberLayout {
  int x = 0;  // left x of the stripes: the hero's x when he stands in the chamber
  int floorY = 0;
  int topStripeColour = platform::kCyan;
};

// One room of sector 1 and everything its routine needs.
struct Room {
  int room = 0;
  FloorLayout floor;
  ChamberLayout chamber;
  int arrivalX = 0;  // where the hero lands when he vaporizes in from the room below
  int bugStartX = 0;
  int bugDirection = 0;  // the sign of bugStep when the room is entered
  BugPatrol patrol;
  RoomHazards hazards;
};

// An image placed at set-up: the hero, the three bugs, the four disk codes.
enum class Figure { Hero, Bug, Disk };
struct Placement {
  Figure figure = Figure::Hero;
  int x = 0;
  int y = 0;
};

// The eight objects, in their drawing order.
inline constexpr std::array<Placement, 8> kPlacements = {{
    {Figure::Hero, 80, 184},
    {Figure::Bug, 280, 184},
    {Figure::Bug, 85, 134},
    {Figure::Bug, 80, 74},
    {Figure::Disk, 70, 184},
    {Figure::Disk, 160, 134},
    {Figure::Disk, 210, 184},
    {Figure::Disk, 300, 74},
}};

// The hero's x that collects each disk code (the x it is drawn at).
inline constexpr int kRoom1FirstDiskX = 70;
inline constexpr int kRoom1SecondDiskX = 210;
inline constexpr int kRoom2DiskX = 160;
inline constexpr int kRoom3DiskX = 300;

inline constexpr int kHeroStartX = 80;
inline constexpr int kHeroStartY = 184;

// Rooms 1, 2 and 3, bottom to top.
const std::array<Room, 3>& rooms();
const Room& room(int number);

}  // namespace vexar::sector1
