#pragma once

#include <string>

#include "game/pc/screen.h"
#include "port/display/palette.h"

namespace vexar::port {

// The screen as a PNG file's bytes: 320 x 200, 8 bits per pixel, indexed with the four colours
// of `palette` (the game's own by default), and nothing that varies from run to run (no time
// chunk), so equal screens give equal files. The one PNG writer: headless screenshots and F12.
std::string encodeScreenPng(const pc::Screen::Pixels& pixels,
                            const PaletteRgb& palette = pc::kPaletteRgb);

}  // namespace vexar::port
