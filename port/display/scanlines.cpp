#include "port/display/scanlines.h"

#include <algorithm>
#include <cmath>

namespace vexar::port {

namespace {

// Each channel of `rgb` times `gain`, at most 255.
uint32_t scaled(uint32_t rgb, double gain) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double channel = static_cast<double>((rgb >> shift) & 0xFFu) * gain;
    out |= static_cast<uint32_t>(std::min(255.0, std::round(channel))) << shift;
  }
  return out;
}

}  // namespace

bool scanlinesShown(const OutputGeometry& geometry) {
  return geometry.rect.height >= kScanlinesFromScale * kSourceHeight;
}

ScanlinePalettes scanlinePalettes(const PaletteRgb& palette) {
  // A bright row and a dark one average (1 + 0.6) / 2 = 0.8 of the bright row: brightening the
  // bright rows by 1 / 0.8 gives back the colour itself on average.
  constexpr double kBrighten = 2.0 / (1.0 + kScanlineLevel);
  ScanlinePalettes palettes{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palettes.bright[i] = scaled(palette[i], kBrighten);
    palettes.dark[i] = scaled(palettes.bright[i], kScanlineLevel);
  }
  return palettes;
}

}  // namespace vexar::port
