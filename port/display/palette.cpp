#include "port/display/palette.h"

#include <cmath>

#include "game/pc/screen.h"

namespace vexar::port {
namespace {

// A monochrome monitor shows each colour at its luminance (Rec. 601 weights) in its phosphor's
// colour: white at the phosphor's full colour, black black, the two others between, in the
// order of their luminance.
constexpr PaletteRgb monochrome(uint32_t phosphor) {
  PaletteRgb rgb{};
  auto channel = [](uint32_t colour, int shift) { return double((colour >> shift) & 0xFF); };
  auto luminance = [&](uint32_t colour) {
    return 0.299 * channel(colour, 16) + 0.587 * channel(colour, 8) + 0.114 * channel(colour, 0);
  };
  const double white = luminance(pc::kPaletteRgb[3]);
  for (size_t i = 0; i < rgb.size(); ++i) {
    const double level = luminance(pc::kPaletteRgb[i]) / white;
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      out |= uint32_t(channel(phosphor, shift) * level + 0.5) << shift;
    }
    rgb[i] = out;
  }
  return rgb;
}

constexpr Palette kPalettes[] = {
    {"cga1", pc::kPaletteRgb},
    {"cga1-bright", {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
    {"cga0", {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}},
    {"cga0-bright", {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55}},
    {"mode5", {0x000000, 0x00AAAA, 0xAA0000, 0xAAAAAA}},
    {"mode5-bright", {0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF}},
    {"green", monochrome(0x33FF33)},
    {"amber", monochrome(0xFFB000)},
    {"white", monochrome(0xF0F0F0)},
};

}  // namespace

std::span<const Palette> palettes() { return kPalettes; }

std::optional<PaletteRgb> findPalette(std::string_view name) {
  for (const Palette& palette : kPalettes) {
    if (palette.name == name) return palette.rgb;
  }
  return std::nullopt;
}

std::string_view paletteNameList() {
  return "cga1, cga1-bright, cga0, cga0-bright, mode5, mode5-bright, green, amber, white";
}

}  // namespace vexar::port
