/*
 * Encodes the screen's pixels as PNG bytes in the given palette and writes no file.
 */
#include "port/script/screenshot.h"

#include "port/display/screen_png.h"

namespace vexar::script {

std::string screenshotFile(const pc::Screen::Pixels& pixels, const port::PaletteRgb& palette) {
  return port::encodeScreenPng(pixels, palette);
}

}  // namespace vexar::script
