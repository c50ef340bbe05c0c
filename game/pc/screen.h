#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/pc/clock.h"
#include "game/pc/image_block.h"

namespace vexar::pc {

// Palette indices of the four-colour screen (CGA low-intensity palette 1).
enum Colour : int { kBlack = 0, kCyan = 1, kMagenta = 2, kWhite = 3 };

// RGB of each palette index: black 000000, cyan 00AAAA, magenta AA00AA, white AAAAAA.
inline constexpr std::array<uint32_t, 4> kPaletteRgb = {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA};

enum class PutAction { Set, Invert };

// The 320 x 200 four-colour screen with its 40 x 25 text grid.
//
// Every drawing operation starts with a clock checkpoint and spends its cost from the CostTable.
// Colours given to any operation are taken modulo 4. An argument outside an operation's range
// throws PlatformError naming the operation and its arguments; drawLine is the only operation
// that accepts points off the screen (it clips).
class Screen {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kTextRows = 25;
  static constexpr int kTextColumns = 40;
  using Pixels = std::array<uint8_t, kWidth * kHeight>;

  explicit Screen(Clock& clock) : clock_(clock) {}

  // The game's operations.
  void openScreen();
  void clearScreen();
  void drawLine(int x1, int y1, int x2, int y2, int colour = kWhite);
  void plotPoint(int x, int y, int colour = kWhite);
  void floodFill(int x, int y, int paintColour, int borderColour);
  // A whole ellipse; aspect defaults to 5/6.
  void drawEllipse(int centreX, int centreY, int radius, int colour,
                   std::optional<double> aspect = std::nullopt);
  void captureBlock(int x1, int y1, int x2, int y2, ImageBuffer& buffer);
  void putBlock(int x, int y, const ImageBuffer& buffer, PutAction action);
  void locateText(int row, int column);
  void printText(std::string_view text, bool endLine);
  void setTextColour(int colour);

  // Inspection for backends, tests and the script runner: no checkpoint, no cost.
  int pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }
  const Pixels& pixels() const { return pixels_; }
  // Changes whenever a pixel may have changed; a backend presents only when it moved on.
  uint64_t version() const { return version_; }
  // The version at which a pixel of row y last may have changed (0: never). Whoever saw the
  // picture at version V need look again only at the rows whose version is above V.
  uint64_t rowVersion(int y) const { return rowVersions_[static_cast<std::size_t>(y)]; }
  // The rows the last drawing call may have changed, top to bottom (none when top > bottom):
  // all there is to look at for whoever saw version() - 1.
  int lastTop() const { return lastTop_; }
  int lastBottom() const { return lastBottom_; }
  bool isOpen() const { return open_; }
  int textRow() const { return textRow_; }
  int textColumn() const { return textColumn_; }
  int textColour() const { return textColour_; }
  // Gives the display back (endProgram).
  void close() { open_ = false; }

  // Save states: puts back a copied picture and text state. The version moves on, so that a
  // backend presents the restored picture.
  void restore(const Pixels& pixels, bool open, int textRow, int textColumn, int textColour) {
    pixels_ = pixels;
    open_ = open;
    textRow_ = textRow;
    textColumn_ = textColumn;
    textColour_ = textColour;
    changed(0, kHeight - 1);
  }

 private:
  void setPixel(int x, int y, int colour) {
    pixels_[static_cast<std::size_t>(y * kWidth + x)] = static_cast<uint8_t>(colour & 3);
  }
  void drawGlyph(unsigned char code);
  // A drawing call that may have changed rows top to bottom: the version moves on, and those
  // rows (the part on the screen; none when top > bottom) take it.
  void changed(int64_t top, int64_t bottom) {
    ++version_;
    const int from = top < 0 ? 0 : static_cast<int>(std::min<int64_t>(top, kHeight));
    const int to = bottom < kHeight ? static_cast<int>(std::max<int64_t>(bottom, -1)) : kHeight - 1;
    for (int y = from; y <= to; ++y) rowVersions_[static_cast<std::size_t>(y)] = version_;
    lastTop_ = from;
    lastBottom_ = to;
  }
  // Or row by row: after beginChange, each row the call changed takes the new version.
  void beginChange() {
    ++version_;
    lastTop_ = kHeight;
    lastBottom_ = -1;
  }
  void markRow(int y) {
    rowVersions_[static_cast<std::size_t>(y)] = version_;
    lastTop_ = std::min(lastTop_, y);
    lastBottom_ = std::max(lastBottom_, y);
  }

  Clock& clock_;
  Pixels pixels_{};
  uint64_t version_ = 0;
  std::array<uint64_t, kHeight> rowVersions_{};
  int lastTop_ = 0;
  int lastBottom_ = -1;
  bool open_ = false;
  int textRow_ = 1;
  int textColumn_ = 1;
  int textColour_ = kWhite;
};

// Whether `count` bytes of pictures `a` and `b` from `offset` on are the same (`offset` and
// `count` in whole eighths). Eight pixels at a time: the C library's memcmp, which
// std::array's == calls, goes byte by byte in the page's wasm.
bool samePixels(const Screen::Pixels& a, const Screen::Pixels& b, std::size_t offset,
                std::size_t count);

}  // namespace vexar::pc
