#pragma once

#include <string>

#include "game/pc/screen.h"

namespace vexar::app {

// The screen as a PNG file's bytes: 320 x 200, 8 bits per pixel, indexed with the four palette
// entries of the screen (000000, 00AAAA, AA00AA, AAAAAA), and nothing that varies from run to
// run (no time chunk), so equal screens give equal files.
std::string encodeScreenPng(const platform::Screen::Pixels& pixels);

}  // namespace vexar::app
