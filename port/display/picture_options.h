#pragma once

// How the player chose to see the picture: the palette, the scaling, the scanlines. A window
// takes these at start and again whenever the player changes them.

#include "game/pc/screen.h"
#include "port/display/output_geometry.h"
#include "port/display/palette.h"

namespace vexar::port {

struct PictureOptions {
  PaletteRgb palette = pc::kPaletteRgb;  // the game's own colours
  ScalingMode scaling = ScalingMode::Sharp;
  bool scanlines = false;
  friend bool operator==(const PictureOptions&, const PictureOptions&) = default;
};

}  // namespace vexar::port
