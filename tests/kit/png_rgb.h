#pragma once

// A PNG file read back as 8-bit RGB, for the tests that compare what was written (a screenshot,
// a golden picture) with what was meant.

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vexar::testing {

struct RgbPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // row by row, three bytes a pixel; empty when it could not be read

  // The pixels as 0xRRGGBB.
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> pixels(rgb.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    }
    return pixels;
  }
};

inline RgbPicture readPngRgb(const std::filesystem::path& path) {
  RgbPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return picture;
  picture.rgb = std::move(rgb);
  return picture;
}

}  // namespace vexar::testing
