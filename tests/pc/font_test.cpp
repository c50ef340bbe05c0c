// The font table against the console font it was made from, and a glyph on the screen.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/pc/pc_font.h"

namespace vexar::pc {
namespace {

constexpr const char* kFontPath = "/usr/share/consolefonts/gr8x8.psf.gz";

// The whole decompressed file, or nothing when it cannot be read.
std::vector<uint8_t> readGzipFile(const char* path) {
  std::vector<uint8_t> bytes;
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return bytes;
  std::array<uint8_t, 4096> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return bytes;
}

TEST(PcFont, PrintableGlyphsAndTrianglesMatchTheConsoleFont) {
  const std::vector<uint8_t> font = readGzipFile(kFontPath);
  // ./test installs the font's package; without it this test has nothing to compare against.
  ASSERT_FALSE(font.empty()) << kFontPath << " is not installed (Debian package console-data)";

  // A psf version 1 font of 8-row glyphs: magic 36 04, mode, 8 bytes per glyph.
  ASSERT_GE(font.size(), 4u + 256u * 8u);
  ASSERT_EQ(font[0], 0x36);
  ASSERT_EQ(font[1], 0x04);
  ASSERT_EQ(font[3], 8);

  std::vector<int> codes = {16, 17};
  for (int code = 32; code <= 126; ++code) codes.push_back(code);
  for (const int code : codes) {
    for (std::size_t row = 0; row < 8; ++row) {
      ASSERT_EQ(kPcFont[static_cast<std::size_t>(code)][row],
                font[4 + static_cast<std::size_t>(code) * 8 + row])
          << "code " << code << " row " << row;
    }
  }
}

// A few glyphs as the PC draws them, independent of any file: the space is empty, the triangles
// point the right ways, and 'A' has its familiar shape.
TEST(PcFont, KnownGlyphs) {
  struct Case {
    int code;
    std::array<uint8_t, 8> rows;
  };
  const std::vector<Case> cases = {
      {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
      {16, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},
      {17, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},
      {'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
      {'/', {0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x80, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kPcFont[static_cast<std::size_t>(c.code)], c.rows) << "code " << c.code;
  }
}

}  // namespace
}  // namespace vexar::pc
