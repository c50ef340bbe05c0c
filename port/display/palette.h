#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vexar::port {

// The four RGB colours (0xRRGGBB) that the screen's colour indices 0-3 are shown in.
using PaletteRgb = std::array<uint32_t, 4>;

// A way to show the four colours: the CGA's two palettes at both intensities, the palette of
// the colour-burst-off mode, and three monochrome monitors.
struct Palette {
  std::string_view name;
  PaletteRgb rgb;
};

// Every palette, the faithful one ("cga1", the game's own colours) first.
std::span<const Palette> palettes();

// The palette of that name, or nothing.
std::optional<PaletteRgb> findPalette(std::string_view name);

// "cga1, cga1-bright, ...": for messages that list the choices.
std::string_view paletteNameList();

inline constexpr std::string_view kDefaultPalette = "cga1";

}  // namespace vexar::port
