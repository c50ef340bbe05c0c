/*
 * Keeps a plane of colour indices and draws boxes, outlines and font text into it, cut at the
 * edges. Boxes and text write through put(), which raises a flag only when a pixel really changes;
 * finishCall() then turns the flag into a single step of the version. Colours are checked before
 * the first write, so a call that throws leaves the plane as it was. copyFrom() does without the
 * flag and compares the two planes whole.
 */
#include "port/menu/overlay.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/pc/pc_font.h"
#include "game/pc/platform_error.h"

namespace vexar::port {

namespace {

// Callers must have checked the position first: x = 320, y = 0 would give 320, the first pixel of
// the next row.
std::size_t indexOf(int x, int y) { return static_cast<std::size_t>(y * Overlay::kWidth + x); }

bool onPlane(int x, int y) {
  return x >= 0 && x < Overlay::kWidth && y >= 0 && y < Overlay::kHeight;
}

// The colour as a pixel value; a colour that is neither an index nor kClear is a programming
// error of the caller.
uint8_t checkedColour(const char* operation, int colour) {
  // Tested as an int, before narrowing: 256 is refused here, where the cast alone would make it 0.
  if ((colour >= 0 && colour <= 3) || colour == Overlay::kClear) {
    return static_cast<uint8_t>(colour);
  }
  throw pc::PlatformError(std::string("Overlay::") + operation + ": colour " +
                          std::to_string(colour) + " is not 0-3 or clear");
}

}  // namespace

Overlay::Overlay() : pixels_(static_cast<std::size_t>(kWidth * kHeight), kClear) {}

uint8_t Overlay::pixel(int x, int y) const {
  if (!onPlane(x, y)) {
    throw pc::PlatformError("Overlay::pixel(" + std::to_string(x) + ", " + std::to_string(y) +
                            "): off the 320 x 200 plane");
  }
  return pixels_[indexOf(x, y)];
}

bool Overlay::isClear() const {
  return !inset_ && std::all_of(pixels_.begin(), pixels_.end(), [](uint8_t p) { return p == kClear; });
}

void Overlay::put(int x, int y, uint8_t colour) {
  uint8_t& p = pixels_[indexOf(x, y)];
  if (p != colour) {
    p = colour;
    changed_ = true;
  }
}

void Overlay::clear() {
  // The flag stays raised until fillBox() finishes, so losing the inset and the pixels is one step
  // of the version, and the step comes even if every pixel was clear already.
  if (inset_) {
    inset_.reset();
    changed_ = true;
  }
  fillBox(0, 0, kWidth, kHeight, kClear);
}

void Overlay::setInset(OverlayInset inset) {
  const PlaneRect& place = inset.place;
  if (inset.picture.size() != pixels_.size() ||
      std::any_of(inset.picture.begin(), inset.picture.end(), [](uint8_t p) { return p > 3; })) {
    throw pc::PlatformError("Overlay::setInset: the picture is not 320 x 200 colours 0-3");
  }
  if (place.width <= 0 || place.height <= 0 || place.x < 0 || place.y < 0 ||
      place.x + place.width > kWidth || place.y + place.height > kHeight) {
    throw pc::PlatformError("Overlay::setInset: the place is not inside the plane");
  }
  // Compared before the move empties `inset`; setting an equal picture at the same place again
  // leaves the version alone.
  if (inset_ != inset) {
    inset_ = std::move(inset);
    changed_ = true;
  }
  finishCall();
}

void Overlay::fillBox(int x, int y, int width, int height, int colour) {
  const uint8_t c = checkedColour("fillBox", colour);
  // Cutting the box first keeps put() on the plane: x = -4 with width 10 fills columns 0 to 5. A
  // width or height of zero or less leaves the loops nothing to do.
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + width, kWidth);
  const int bottom = std::min(y + height, kHeight);
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) put(column, row, c);
  }
  finishCall();
}

void Overlay::drawFrame(int x, int y, int width, int height, int colour) {
  // Checked here as well as in fillBox(), so the error names drawFrame and a bad colour throws
  // even for an empty frame.
  checkedColour("drawFrame", colour);
  if (width <= 0 || height <= 0) return;
  // Each edge is a fillBox() call of its own, so one frame can move the version by up to four.
  fillBox(x, y, width, 1, colour);
  fillBox(x, y + height - 1, width, 1, colour);
  fillBox(x, y, 1, height, colour);
  fillBox(x + width - 1, y, 1, height, colour);
}

void Overlay::drawText(int x, int y, std::string_view text, int colour, int background) {
  const uint8_t ink = checkedColour("drawText", colour);
  const uint8_t paper = checkedColour("drawText", background);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Through unsigned char, since a plain char may be signed and codes from 0x80 up would then
    // index below the table.
    const auto& glyph = pc::kPcFont[static_cast<unsigned char>(text[i])];
    const int left = x + static_cast<int>(i) * kCell_px;
    for (int row = 0; row < kCell_px; ++row) {
      for (int column = 0; column < kCell_px; ++column) {
        if (!onPlane(left + column, y + row)) continue;
        // The high bit is the leftmost pixel: column 0 tests 0x80, column 7 tests 0x01.
        const bool set = (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
        if (set) {
          put(left + column, y + row, ink);
        } else if (paper != kClear) {
          put(left + column, y + row, paper);
        }
      }
    }
  }
  finishCall();
}

void Overlay::drawTextAtCell(int row, int column, std::string_view text, int colour,
                             int background) {
  drawText((column - 1) * kCell_px, rowY_px(row), text, colour, background);
}

void Overlay::drawTextCentred(int y, std::string_view text, int colour, int background) {
  // On the text grid, like the game's own centred lines: an odd length sits half a cell left.
  const int x = (kWidth - textWidth_px(text)) / 2;
  // Rounds down to a whole cell: five characters are 40 pixels wide, so x is 140 and the text
  // starts at 136. The second remainder keeps this true for text wider than the plane: 41
  // characters give x = -4, which goes to -8, not 0.
  drawText(x - (x % kCell_px + kCell_px) % kCell_px, y, text, colour, background);
}

void Overlay::copyFrom(const Overlay& drawn) {
  // The version counts this overlay's own changes; the one in `drawn` is not taken over, so a
  // fresh scratch overlay cannot set it back.
  if (pixels_ != drawn.pixels_ || inset_ != drawn.inset_) {
    pixels_ = drawn.pixels_;
    inset_ = drawn.inset_;
    ++version_;
  }
}

}  // namespace vexar::port
