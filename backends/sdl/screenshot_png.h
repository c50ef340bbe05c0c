#pragma once

// F12: the 320 x 200 screen as a PNG file, in the colours it is shown in.

#include <ctime>
#include <filesystem>
#include <string>

#include "game/pc/result.h"
#include "game/pc/screen.h"
#include "port/display/palette.h"

namespace vexar::pc {

// "vexar-YYYYMMDD-HHMMSS.png" for the local time `when`; with `attempt` > 1 a "-2", "-3", ...
// before the extension, for a second picture in the same second.
std::string screenshotFileName(const std::tm& when, int attempt);

// Writes the screen (port/display/screen_png.h) into `folder` (empty: the current folder),
// making the folder when it is missing, under a name not taken yet, never over an existing file;
// the file appears under its name whole, flushed to the disk. The picture's path, or a failure
// "PATH: the system's reason" (the file's or the folder's). Never throws for the file system.
Result<std::filesystem::path> saveScreenshot(const Screen::Pixels& pixels,
                                             const std::filesystem::path& folder, std::time_t now,
                                             const port::PaletteRgb& palette = kPaletteRgb);

}  // namespace vexar::pc
