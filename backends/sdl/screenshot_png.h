#pragma once

// F12: the 320 x 200 screen as a PNG in the current folder, with the exact four colours.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "game/pc/screen.h"

namespace vexar::platform {

// "vexar-YYYYMMDD-HHMMSS.png" for the local time `when`; with `attempt` > 1 a "-2", "-3", ...
// before the extension, for a second picture in the same second.
std::string screenshotFileName(const std::tm& when, int attempt);

// Writes the pixels as an indexed PNG with the screen's palette. Returns an error message, or
// nothing on success.
std::optional<std::string> writeScreenPng(const Screen::Pixels& pixels,
                                          const std::filesystem::path& path);

// Writes a screenshot into `folder` under a name that is not taken yet; returns the path written,
// or an error message as the second member.
struct ScreenshotResult {
  std::filesystem::path path;
  std::string error;  // empty on success
};
ScreenshotResult saveScreenshot(const Screen::Pixels& pixels, const std::filesystem::path& folder,
                                std::time_t now);

}  // namespace vexar::platform
