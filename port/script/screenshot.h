#pragma once

#include <string>

#include "game/pc/screen.h"
#include "port/display/palette.h"

namespace vexar::script {

// The bytes of a `screenshot` command's file: the screen as a PNG in `palette`
// (port/display/screen_png.h). Its own file, screenshot.cpp, so that a host without libpng
// (the page) builds the rest of the language without it: it takes
// without_png/screenshot.cpp instead, where a screenshot is refused. A capsule holds no
// screenshot, so such a host still plays and verifies every capsule.
std::string screenshotFile(const pc::Screen::Pixels& pixels, const port::PaletteRgb& palette);

}  // namespace vexar::script
