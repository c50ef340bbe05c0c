#pragma once

// Scanlines: the dark gaps between a CRT's lines, drawn as every other output row at 60 % of the
// brightness of the rows between. Both kinds of row are brightened so that the picture's average
// brightness stays what it was without them (as far as a channel can go: 255). Below three
// output rows per screen row the dark rows would eat the picture, so they are drawn only from
// there on.

#include "port/display/output_geometry.h"
#include "port/display/palette.h"

namespace vexar::port {

inline constexpr double kScanlineLevel = 0.6;  // a dark row's brightness, of a bright row's
inline constexpr int kScanlinesFromScale = 3;  // output rows per screen row

// Whether scanlines show in this picture: at least three output rows per screen row.
bool scanlinesShown(const OutputGeometry& geometry);

// Whether the `pictureRow`-th output row of the picture (0 its top row) is a dark one.
inline bool isScanline(int pictureRow) { return pictureRow % 2 == 1; }

// The colours of the bright rows and of the dark rows for a palette.
struct ScanlinePalettes {
  PaletteRgb bright;
  PaletteRgb dark;
  friend bool operator==(const ScanlinePalettes&, const ScanlinePalettes&) = default;
};
ScanlinePalettes scanlinePalettes(const PaletteRgb& palette);

}  // namespace vexar::port
