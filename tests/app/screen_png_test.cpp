// Screenshots read back through libpng: the palette asked for (the game's own by default), 8-bit
// indices, every pixel, and nothing in the file that changes from run to run.
#include "port/display/screen_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace vexar::port {
namespace {

// Holds what decode copied out of the file, so the tests can compare it after libpng's structures
// are destroyed. The flag ok turns true only once the whole file has been read; while it is false
// the other fields may be only partly filled.
struct DecodedPng {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<uint8_t> indices;
  bool hasTime = false;
};

// A read position over bytes it does not own, so the string must outlive the decode.
struct Reader {
  const std::string* bytes = nullptr;
  std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  // png_error does not return: it jumps back to the setjmp in decode, so a file cut short ends
  // with ok false instead of a copy past the string's end.
  if (reader->at + length > reader->bytes->size()) png_error(png, "short file");
  std::memcpy(data, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

// libpng's classic reader; only plain data lives across its setjmp.
void decode(const std::string* bytes, DecodedPng* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Reader reader{bytes, 0};
  // Zero on the first pass, non-zero when libpng jumps back after an error. Both png and info are
  // set before this point and not changed until they are destroyed, so their values still hold
  // here.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    out->ok = false;
    return;
  }
  png_set_read_fn(png, &reader, readBytes);
  png_read_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->bitDepth = png_get_bit_depth(png, info);
  out->colourType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0)
    out->palette.assign(palette, palette + entries);
  // One byte per pixel, as rows of an 8-bit palette image hold. Row y starts at y * width, so row
  // 2 of a 320-wide image starts at 640.
  out->indices.resize(static_cast<std::size_t>(out->width) * out->height);
  for (png_uint_32 y = 0; y < out->height; ++y)
    png_read_row(png, &out->indices[y * out->width], nullptr);
  // Reads the chunks that follow the pixels too, so that a time stamp placed after them is found
  // below.
  png_read_end(png, info);
  png_timep time = nullptr;
  out->hasTime = png_get_tIME(png, info, &time) != 0;
  png_destroy_read_struct(&png, &info, nullptr);
  out->ok = true;
}

// Packs each entry as 0xRRGGBB: red 0xAA, green 0 and blue 0xAA give 0xAA00AA. A palette of
// another size fails the test, and the loop stops at the shorter of the two.
PaletteRgb colours(const DecodedPng& png) {
  PaletteRgb rgb{};
  EXPECT_EQ(png.palette.size(), rgb.size());
  for (std::size_t i = 0; i < rgb.size() && i < png.palette.size(); ++i) {
    rgb[i] = uint32_t{png.palette[i].red} << 16 | uint32_t{png.palette[i].green} << 8 |
             png.palette[i].blue;
  }
  return rgb;
}

// Fills the screen row by row with indices 0 to 3. At x = 8, y = 4 the sum is 1 + 1 + 32 = 34,
// which gives 2.
pc::Screen::Pixels testPattern() {
  pc::Screen::Pixels pixels{};
  for (int y = 0; y < pc::Screen::kHeight; ++y) {
    for (int x = 0; x < pc::Screen::kWidth; ++x) {
      pixels[static_cast<std::size_t>(y * pc::Screen::kWidth + x)] =
          static_cast<uint8_t>((x / 7 + y / 3 + x * y) % 4);
    }
  }
  return pixels;
}

TEST(ScreenPng, RoundTripsThroughLibpng) {
  const pc::Screen::Pixels pixels = testPattern();
  const std::string bytes = encodeScreenPng(pixels);
  DecodedPng png;
  decode(&bytes, &png);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_FALSE(png.hasTime);
  EXPECT_EQ(colours(png), (PaletteRgb{0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}));
  // Must stop the test on a mismatch, because std::equal below reads as many indices as there are
  // pixels.
  ASSERT_EQ(png.indices.size(), pixels.size());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), png.indices.begin()));
}

TEST(ScreenPng, EqualScreensGiveEqualBytesAndOnePixelChangesThem) {
  pc::Screen::Pixels pixels = testPattern();
  const std::string first = encodeScreenPng(pixels);
  EXPECT_EQ(encodeScreenPng(pixels), first);
  // Adding 1 modulo 4 gives a different index that is still in range: 3 becomes 0.
  pixels[12345] = static_cast<uint8_t>((pixels[12345] + 1) % 4);
  EXPECT_NE(encodeScreenPng(pixels), first);
}

TEST(ScreenPng, AnotherPaletteChangesTheColoursOnly) {
  const pc::Screen::Pixels pixels = testPattern();
  const PaletteRgb amber = *findPalette("amber");
  const std::string bytes = encodeScreenPng(pixels, amber);
  DecodedPng png;
  decode(&bytes, &png);
  ASSERT_TRUE(png.ok);
  // The palette argument must show up in the colour table alone; the indices come back as they
  // went in.
  EXPECT_EQ(colours(png), amber);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), png.indices.begin()));
}

}  // namespace
}  // namespace vexar::port
