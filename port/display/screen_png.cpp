#include "port/display/screen_png.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <new>

namespace vexar::port {

namespace {

constexpr int kWidth = pc::Screen::kWidth;
constexpr int kHeight = pc::Screen::kHeight;

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  try {
    out->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void noFlush(png_structp) {}

// All of libpng's work, in a function that holds nothing a longjmp could skip the destructor of:
// libpng reports errors by jumping back to the setjmp here. Returns false on an error.
bool encode(const png_byte* indices, const PaletteRgb& colours, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, appendBytes, noFlush);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[4];
  for (std::size_t i = 0; i < 4; ++i) {
    palette[i].red = static_cast<png_byte>(colours[i] >> 16);
    palette[i].green = static_cast<png_byte>(colours[i] >> 8);
    palette[i].blue = static_cast<png_byte>(colours[i]);
  }
  png_set_PLTE(png, info, palette, 4);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) png_write_row(png, indices + y * kWidth);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encodeScreenPng(const pc::Screen::Pixels& pixels, const PaletteRgb& palette) {
  std::array<png_byte, kWidth * kHeight> indices{};
  for (std::size_t i = 0; i < pixels.size(); ++i) indices[i] = static_cast<png_byte>(pixels[i] & 3);
  std::string out;
  // libpng fails only when memory runs out.
  if (!encode(indices.data(), palette, &out)) throw std::bad_alloc();
  return out;
}

}  // namespace vexar::port
