#pragma once

// Reading the overlay back as text: a cell shows the glyph whose set pixels are exactly the
// cell's pixels in a colour other than black and clear.

#include <array>
#include <cstdint>
#include <string>

#include "game/pc/pc_font.h"
#include "port/menu/overlay.h"

namespace vexar::port::testing {

// The code of the glyph the cell (row, column, from 1) shows, or '?' if it matches none.
inline char glyphAt(const Overlay& overlay, int row, int column) {
  std::array<uint8_t, 8> bits{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t p = overlay.pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
      if (p != 0 && p != Overlay::kClear) {
        bits[static_cast<std::size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
      }
    }
  }
  for (int code = 0; code < 128; ++code) {
    if (pc::kPcFont[static_cast<std::size_t>(code)] == bits) {
      return code == 0 ? ' ' : static_cast<char>(code);  // glyph 0 is blank like SPACE
    }
  }
  return '?';
}

inline std::string textAt(const Overlay& overlay, int row, int column, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyphAt(overlay, row, column + i);
  return text;
}

// The colour of the first set pixel of a cell's glyph, or -1 if none.
inline int inkAt(const Overlay& overlay, int row, int column) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t p = overlay.pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
      if (p != 0 && p != Overlay::kClear) return p;
    }
  }
  return -1;
}

}  // namespace vexar::port::testing
