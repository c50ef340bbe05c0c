#pragma once

#include <array>
#include <vector>

#include "game/play/hazards.h"
#include "game/pc/screen.h"
#include "game/play/scenery.h"

namespace vexar::sector1 {

// The screen of sector 1: three floors, one room each, from the bottom up. Everything drawn at
// set-up and everything the rooms test comes from these tables, so the picture and the rules
// cannot drift apart.

inline constexpr int kPlayLeftX = 67;
inline constexpr int kPlayRightX = 319;

// A floor across the whole play area, with its gaps; each gap has a spark line across it.
struct FloorLayout {
  FloorBand band;
  std::vector<GapSpan> gaps;    // left to right: the order of drawing and of testing
  std::vector<int> sparkOrder;  // indices into gaps, in the order the sparks are drawn
};

// One room of sector 1 and everything its routine needs.
struct Room {
  int room = 0;
  FloorLayout floor;
  Chamber chamber;  // its x is the room's chamber spot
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
