/*
 * Turns screen pixels back into glyph codes by comparing 8 x 8 cells with the PC font; one
 * function tests a single code, the other tries codes until one fits.
 */
#include "port/script/screen_text.h"

#include "game/pc/pc_font.h"

namespace vexar::script {

bool cellShowsGlyph(const pc::Screen& screen, int row, int column, unsigned char code) {
  // Rows and columns count from 1, so row 2, column 3 starts at pixel (16, 8).
  const int left = (column - 1) * 8;
  const int top = (row - 1) * 8;
  const auto& glyph = pc::kPcFont[code];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 is the leftmost pixel: x = 0 shifts by 7.
      const bool glyphSet = ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
      const bool pixelSet = screen.pixel(left + x, top + y) != pc::kBlack;
      if (glyphSet != pixelSet) return false;
    }
  }
  return true;
}

std::string readCells(const pc::Screen& screen, int row, int column, int count) {
  std::string text;
  // Cells past the last column are left out, so the result can be shorter than count.
  for (int i = 0; i < count && column + i <= pc::Screen::kTextColumns; ++i) {
    char shown = '?';
    bool found = false;
    // Printable characters first, then the rest of the set.
    for (int code = 0x20; code < 0x7F && !found; ++code) {
      if (cellShowsGlyph(screen, row, column + i, static_cast<unsigned char>(code))) {
        shown = static_cast<char>(code);
        found = true;
      }
    }
    for (int code = 0; code < 256 && !found; ++code) {
      if (code >= 0x20 && code < 0x7F) continue;
      if (cellShowsGlyph(screen, row, column + i, static_cast<unsigned char>(code))) {
        shown = static_cast<char>(code);
        found = true;
      }
    }
    text += shown;
  }
  return text;
}

}  // namespace vexar::script
