#pragma once

#include <array>
#include <cstdint>

namespace vexar {

// The game's built-in tables.

// The first 420 words of the title block: 161 (width), 21 (height), then 418 words of pixel data
// (rows 0-19 and the first 16 bytes of row 20). Start-up copies them into logoImage.
extern const std::array<int16_t, 420> titleImageData;

// Four 8 x 9 bitmaps, nine rows each, top row first; bit 7 is the leftmost pixel. They become
// diskImage, heroRightImage, heroLeftImage and bugImage on the credits screen.
extern const std::array<int, 36> spriteBitmaps;

// The vertical change of each of a jump's 17 steps, in pixels (negative is up). They sum to 0.
// The credits screen's hopping heroes read its first sixteen.
inline constexpr std::array<int, 17> jumpTable = {0, -3, -3, -2, -2, -1, 0, 0, 0,
                                                  0, 1,  2,  2,  3,  3,  0, 0};

}  // namespace vexar
