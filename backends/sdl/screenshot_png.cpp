#include "backends/sdl/screenshot_png.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace vexar::platform {

std::string screenshotFileName(const std::tm& when, int attempt) {
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &when);
  std::string name = "vexar-";
  name += stamp.data();
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += ".png";
  return name;
}

std::optional<std::string> writeScreenPng(const Screen::Pixels& pixels,
                                          const std::filesystem::path& path) {
  // libpng's simplified interface: no setjmp, errors come back in the image's message.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = Screen::kWidth;
  image.height = Screen::kHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(kPaletteRgb.size());

  std::array<png_byte, 3 * kPaletteRgb.size()> colourMap{};
  for (std::size_t i = 0; i < kPaletteRgb.size(); ++i) {
    colourMap[3 * i] = static_cast<png_byte>(kPaletteRgb[i] >> 16);
    colourMap[3 * i + 1] = static_cast<png_byte>(kPaletteRgb[i] >> 8);
    colourMap[3 * i + 2] = static_cast<png_byte>(kPaletteRgb[i]);
  }
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), Screen::kWidth,
                              colourMap.data()) == 0) {
    std::string message = image.message;
    png_image_free(&image);
    return "cannot write " + path.string() + ": " + message;
  }
  return std::nullopt;
}

ScreenshotResult saveScreenshot(const Screen::Pixels& pixels, const std::filesystem::path& folder,
                                std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // Never overwrite: a second picture in the same second gets a suffix.
  for (int attempt = 1; attempt <= 100; ++attempt) {
    std::filesystem::path path = folder / screenshotFileName(local, attempt);
    std::error_code error;
    if (std::filesystem::exists(path, error)) continue;
    if (auto failure = writeScreenPng(pixels, path)) return {path, *failure};
    return {path, ""};
  }
  return {folder, "cannot write a screenshot: 100 taken this second already"};
}

}  // namespace vexar::platform
