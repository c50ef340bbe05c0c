// The 320 x 200 four-colour screen: lines, points, fills, ellipses, image blocks and text.
//
// Each operation follows the same order: a clock checkpoint (so a listener sees the screen as it
// was before the operation), the range checks, the drawing, then the cost from the CostTable.
// Colours are taken modulo 4 with `& 3`, which is the true modulo for negative numbers as well.
#include "game/pc/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "game/pc/pc_font.h"
#include "game/pc/platform_error.h"

namespace vexar::pc {

namespace {

// Builds "operation(a, b, c): reason" for a PlatformError.
[[noreturn]] void fail(std::string_view operation, std::initializer_list<long long> arguments,
                       std::string_view reason, std::string_view bufferName = {}) {
  std::ostringstream message;
  message << operation << '(';
  bool first = true;
  for (const long long argument : arguments) {
    message << (first ? "" : ", ") << argument;
    first = false;
  }
  if (!bufferName.empty()) message << (first ? "" : ", ") << bufferName;
  message << "): " << reason;
  throw PlatformError(message.str());
}

bool onScreen(long long x, long long y) {
  return x >= 0 && x < Screen::kWidth && y >= 0 && y < Screen::kHeight;
}

// The nearest whole number to step x numerator / denominator (a half rounds up), exact for any
// two int points: the product needs more than 64 bits when the points are far apart.
__extension__ using Int128 = __int128;
int64_t nearestStep(int64_t step, int64_t numerator, int64_t denominator) {
  return static_cast<int64_t>((2 * static_cast<Int128>(step) * numerator + denominator) /
                              (2 * static_cast<Int128>(denominator)));
}

// One run waiting to be filled: a pixel from which the fill goes left and right.
struct FillSeed {
  int16_t x = 0;
  int16_t y = 0;
};

// The largest radius an ellipse may have: the PC's integers were 16-bit. It also keeps the
// ellipse arithmetic below (squares of squares) well inside 64 bits.
constexpr int kMaxEllipseRadius = 32767;

}  // namespace

void Screen::openScreen() {
  clock_.checkpoint();
  open_ = true;
  pixels_.fill(kBlack);
  textRow_ = 1;
  textColumn_ = 1;
  textColour_ = kWhite;
  changed(0, kHeight - 1);
  clock_.spend(clock_.costs().clearScreen_ns);
}

void Screen::clearScreen() {
  clock_.checkpoint();
  pixels_.fill(kBlack);
  textRow_ = 1;
  textColumn_ = 1;
  changed(0, kHeight - 1);
  clock_.spend(clock_.costs().clearScreen_ns);
}

void Screen::drawLine(int x1, int y1, int x2, int y2, int colour) {
  clock_.checkpoint();
  const auto paint = static_cast<uint8_t>(colour & 3);
  int64_t drawn = 0;
  // Only the rows where a pixel changed take the new version: a line drawn again over itself
  // (the game redraws many) changes none.
  beginChange();
  const auto put = [&](int64_t x, int64_t y) {
    uint8_t& pixel = pixels_[static_cast<std::size_t>(y * kWidth + x)];
    if (pixel != paint) {
      pixel = paint;
      markRow(static_cast<int>(y));
    }
  };

  // 64-bit throughout: the game only draws on and just off the screen, but a line between any
  // two int points must neither overflow nor walk millions of invisible pixels.
  const int64_t dx = static_cast<int64_t>(x2) - x1;
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  const int64_t adx = dx < 0 ? -dx : dx;
  const int64_t ady = dy < 0 ? -dy : dy;
  const int64_t sx = dx < 0 ? -1 : 1;
  const int64_t sy = dy < 0 ? -1 : 1;

  if (ady == 0) {
    // Horizontal: exactly the pixels between and including the end points, clipped.
    if (y1 >= 0 && y1 < kHeight) {
      const int64_t from = std::max<int64_t>(std::min(x1, x2), 0);
      const int64_t to = std::min<int64_t>(std::max(x1, x2), kWidth - 1);
      if (from <= to) {
        std::memset(&pixels_[static_cast<std::size_t>(y1 * kWidth + from)], paint,
                    static_cast<std::size_t>(to - from + 1));
        drawn = to - from + 1;
        markRow(y1);
      }
    }
  } else if (adx == 0) {
    if (x1 >= 0 && x1 < kWidth) {
      const int64_t from = std::max<int64_t>(std::min(y1, y2), 0);
      const int64_t to = std::min<int64_t>(std::max(y1, y2), kHeight - 1);
      for (int64_t y = from; y <= to; ++y) put(x1, y);
      drawn = std::max<int64_t>(to - from + 1, 0);
    }
  } else if (adx > ady) {
    // Wider than high: one pixel per column, in the row nearest the ideal line (a half rounds
    // away from the first point). Only the columns on the screen are visited.
    const int64_t from = std::max<int64_t>(std::min(x1, x2), 0);
    const int64_t to = std::min<int64_t>(std::max(x1, x2), kWidth - 1);
    for (int64_t x = from; x <= to; ++x) {
      const int64_t step = (x - x1) * sx;
      const int64_t y = y1 + sy * nearestStep(step, ady, adx);
      if (y >= 0 && y < kHeight) {
        put(x, y);
        ++drawn;
      }
    }
  } else {
    // At least as high as wide: one pixel per row.
    const int64_t from = std::max<int64_t>(std::min(y1, y2), 0);
    const int64_t to = std::min<int64_t>(std::max(y1, y2), kHeight - 1);
    for (int64_t y = from; y <= to; ++y) {
      const int64_t step = (y - y1) * sy;
      const int64_t x = x1 + sx * nearestStep(step, adx, ady);
      if (x >= 0 && x < kWidth) {
        put(x, y);
        ++drawn;
      }
    }
  }

  const CostTable& costs = clock_.costs();
  clock_.spend(costs.lineBase_ns + costs.linePerPixel_ns * drawn);
}

void Screen::plotPoint(int x, int y, int colour) {
  clock_.checkpoint();
  if (!onScreen(x, y)) fail("plotPoint", {x, y, colour}, "the point is off the screen");
  setPixel(x, y, colour);
  changed(y, y);
  clock_.spend(clock_.costs().pointBase_ns);
}

void Screen::floodFill(int x, int y, int paintColour, int borderColour) {
  clock_.checkpoint();
  if (!onScreen(x, y)) {
    fail("floodFill", {x, y, paintColour, borderColour}, "the start point is off the screen");
  }
  const auto paint = static_cast<uint8_t>(paintColour & 3);
  const auto border = static_cast<uint8_t>(borderColour & 3);
  const CostTable& costs = clock_.costs();

  if (pixel(x, y) == border) {
    clock_.spend(costs.fillBase_ns);
    return;
  }

  // The span stack lives on between calls, so a fill allocates only while the stack grows past
  // its largest size so far. One thread draws, but a thread_local keeps test threads apart.
  thread_local std::vector<FillSeed> stack;
  stack.clear();
  stack.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});

  int64_t painted = 0;
  int top = kHeight;
  int bottom = -1;
  bool startSpan = true;
  while (!stack.empty()) {
    const FillSeed seed = stack.back();
    stack.pop_back();
    uint8_t* row = &pixels_[static_cast<std::size_t>(seed.y * kWidth)];
    const uint8_t under = row[seed.x];
    // A queued run may have been painted since it was queued, by a span of the same row
    // reaching it; that span had the same extent (spans end only at border pixels, which other
    // spans never create unless paint is the border colour) and has queued its own neighbours.
    // So skipping it changes nothing, and it is what makes the fill end when paint == border.
    // The start span is painted whatever its colour, as the rules say.
    if (under == border || (!startSpan && under == paint)) continue;
    startSpan = false;

    int left = seed.x;
    while (left > 0 && row[left - 1] != border) --left;
    int right = seed.x;
    while (right < kWidth - 1 && row[right + 1] != border) ++right;
    std::memset(row + left, paint, static_cast<std::size_t>(right - left + 1));
    painted += right - left + 1;
    top = std::min<int>(top, seed.y);
    bottom = std::max<int>(bottom, seed.y);

    // Under the span, above and below: every run that is neither border nor already paint
    // starts a new span.
    for (const int neighbourY : {seed.y - 1, seed.y + 1}) {
      if (neighbourY < 0 || neighbourY >= kHeight) continue;
      const uint8_t* neighbour = &pixels_[static_cast<std::size_t>(neighbourY * kWidth)];
      int i = left;
      while (i <= right) {
        if (neighbour[i] != border && neighbour[i] != paint) {
          stack.push_back({static_cast<int16_t>(i), static_cast<int16_t>(neighbourY)});
          while (i <= right && neighbour[i] != border && neighbour[i] != paint) ++i;
        } else {
          ++i;
        }
      }
    }
  }

  changed(top, bottom);
  clock_.spend(costs.fillBase_ns + costs.fillPerPixel_ns * painted);
}

void Screen::drawEllipse(int centreX, int centreY, int radius, int colour,
                         std::optional<double> aspect) {
  clock_.checkpoint();
  const auto colourArgument = static_cast<long long>(colour);
  if (radius < 0 || radius > kMaxEllipseRadius) {
    fail("drawEllipse", {centreX, centreY, radius, colourArgument}, "the radius must be 0-32767");
  }
  if (aspect && !(std::isfinite(*aspect) && *aspect > 0.0)) {
    std::ostringstream message;
    message << "drawEllipse(" << centreX << ", " << centreY << ", " << radius << ", " << colour
            << ", " << *aspect << "): the aspect must be a positive number";
    throw PlatformError(message.str());
  }

  // The radii. The default aspect 5/6 is done in whole numbers, so that a radius whose vertical
  // radius ends in exactly a half (3 -> 2.5) rounds the same way on every machine.
  int64_t radiusX = radius;
  int64_t radiusY = radius;
  if (!aspect) {
    radiusY = (10 * static_cast<int64_t>(radius) + 6) / 12;  // round(r x 5/6)
  } else if (*aspect < 1.0) {
    radiusY = std::llround(radius * *aspect);
  } else {
    radiusX = std::llround(radius / *aspect);
  }

  // One quadrant as a chain of 8-connected pixels from (rx, 0) to (0, ry): each step goes left,
  // down or diagonally, to whichever of the three lies nearest the ideal curve (the smallest
  // |ry^2 x^2 + rx^2 y^2 - rx^2 ry^2|). A chain of neighbours mirrored four ways is a closed
  // 8-connected outline, which a 4-connected fill can never leak through.
  const int64_t rx2 = radiusX * radiusX;
  const int64_t ry2 = radiusY * radiusY;
  const auto residual = [&](int64_t px, int64_t py) {
    const int64_t f = ry2 * px * px + rx2 * py * py - rx2 * ry2;
    return f < 0 ? -f : f;
  };
  const auto paint = static_cast<uint8_t>(colour & 3);
  int64_t drawn = 0;
  const auto plot = [&](int64_t px, int64_t py) {
    if (onScreen(px, py)) {
      pixels_[static_cast<std::size_t>(py * kWidth + px)] = paint;
      ++drawn;
    }
  };
  const auto plotMirrored = [&](int64_t px, int64_t py) {
    plot(centreX + px, centreY + py);
    if (px != 0) plot(centreX - px, centreY + py);
    if (py != 0) plot(centreX + px, centreY - py);
    if (px != 0 && py != 0) plot(centreX - px, centreY - py);
  };

  int64_t x = radiusX;
  int64_t y = 0;
  plotMirrored(x, y);
  while (x > 0 || y < radiusY) {
    if (x == 0) {
      ++y;
    } else if (y == radiusY) {
      --x;
    } else {
      const int64_t diagonal = residual(x - 1, y + 1);
      const int64_t across = residual(x - 1, y);
      const int64_t down = residual(x, y + 1);
      if (diagonal <= across && diagonal <= down) {
        --x;
        ++y;
      } else if (across < down) {
        --x;
      } else {
        ++y;
      }
    }
    plotMirrored(x, y);
  }

  changed(static_cast<int64_t>(centreY) - radiusY, static_cast<int64_t>(centreY) + radiusY);
  const CostTable& costs = clock_.costs();
  clock_.spend(costs.ellipseBase_ns + costs.ellipsePerPixel_ns * drawn);
}

void Screen::captureBlock(int x1, int y1, int x2, int y2, ImageBuffer& buffer) {
  clock_.checkpoint();
  if (x1 > x2 || y1 > y2) {
    fail("captureBlock", {x1, y1, x2, y2}, "the corners are out of order", buffer.name());
  }
  if (!onScreen(x1, y1) || !onScreen(x2, y2)) {
    fail("captureBlock", {x1, y1, x2, y2}, "the block does not lie wholly on the screen",
         buffer.name());
  }
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  const std::size_t bytes = ImageBuffer::blockBytes(width, height);
  if (bytes > 2 * buffer.capacityWords()) {
    std::ostringstream reason;
    reason << "the " << width << " x " << height << " block needs " << bytes
           << " bytes, the buffer holds " << 2 * buffer.capacityWords();
    fail("captureBlock", {x1, y1, x2, y2}, reason.str(), buffer.name());
  }

  // Only the block's own bytes are written; the rest of the buffer keeps what it held.
  std::vector<uint16_t>& words = buffer.words();
  words[0] = static_cast<uint16_t>(width);
  words[1] = static_cast<uint16_t>(height);
  const int rowBytes = ImageBuffer::rowBytes(width);
  std::size_t at = 4;
  for (int row = 0; row < height; ++row) {
    const uint8_t* source = &pixels_[static_cast<std::size_t>((y1 + row) * kWidth + x1)];
    for (int byteIndex = 0; byteIndex < rowBytes; ++byteIndex) {
      const int first = byteIndex * 4;
      const int count = std::min(4, width - first);
      unsigned packed = 0;
      for (int i = 0; i < count; ++i) packed |= unsigned{source[first + i]} << (6 - 2 * i);
      buffer.setByte(at++, static_cast<uint8_t>(packed));
    }
  }

  const CostTable& costs = clock_.costs();
  clock_.spend(costs.blockBase_ns + costs.blockPerPixel_ns * width * height);
}

void Screen::putBlock(int x, int y, const ImageBuffer& buffer, PutAction action) {
  clock_.checkpoint();
  const long long actionArgument = action == PutAction::Set ? 0 : 1;
  const int width = buffer.width();
  const int height = buffer.height();
  if (width == 0 || height == 0) {
    fail("putBlock", {x, y, actionArgument}, "the buffer holds no block", buffer.name());
  }
  if (ImageBuffer::blockBytes(width, height) > 2 * buffer.capacityWords()) {
    std::ostringstream reason;
    reason << "the buffer's header says " << width << " x " << height
           << ", more than the buffer holds";
    fail("putBlock", {x, y, actionArgument}, reason.str(), buffer.name());
  }
  if (!onScreen(x, y) ||
      !onScreen(static_cast<long long>(x) + width - 1, static_cast<long long>(y) + height - 1)) {
    std::ostringstream reason;
    reason << "the " << width << " x " << height << " block does not lie wholly on the screen";
    fail("putBlock", {x, y, actionArgument}, reason.str(), buffer.name());
  }

  // invert draws 3 - c, which for two-bit colours is c with both bits flipped.
  const unsigned flip = action == PutAction::Invert ? 0xFFu : 0u;
  const int rowBytes = ImageBuffer::rowBytes(width);
  std::size_t at = 4;
  for (int row = 0; row < height; ++row) {
    uint8_t* target = &pixels_[static_cast<std::size_t>((y + row) * kWidth + x)];
    for (int byteIndex = 0; byteIndex < rowBytes; ++byteIndex) {
      const unsigned packed = buffer.byte(at++) ^ flip;
      const int first = byteIndex * 4;
      const int count = std::min(4, width - first);
      for (int i = 0; i < count; ++i) {
        target[first + i] = static_cast<uint8_t>((packed >> (6 - 2 * i)) & 3u);
      }
    }
  }

  changed(y, static_cast<int64_t>(y) + height - 1);
  const CostTable& costs = clock_.costs();
  clock_.spend(costs.blockBase_ns + costs.blockPerPixel_ns * width * height);
}

void Screen::locateText(int row, int column) {
  clock_.checkpoint();
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    fail("locateText", {row, column}, "the row must be 1-25 and the column 1-40");
  }
  textRow_ = row;
  textColumn_ = column;
  clock_.spend(clock_.costs().locateText_ns);
}

// The cursor: after a character in column 40 it stands at column 41 of the same row, "past the
// end", and the wrap to column 1 of the next row happens only when another character follows.
// So a text whose last character fills row 25 column 40 needs no scroll. Ending the line from
// past the end completes that pending wrap (one row down, not two), and on row 25 leaves the
// cursor where it is; anything that would need row 26 is an error, since the screen never
// scrolls.
void Screen::printText(std::string_view text, bool endLine) {
  clock_.checkpoint();
  const int firstRow = textRow_;
  for (const char character : text) {
    if (textColumn_ > kTextColumns) {
      if (textRow_ == kTextRows) {
        changed(8 * (firstRow - 1), kHeight - 1);  // the cells drawn before count
        std::ostringstream message;
        message << "printText(\"" << text << "\", " << (endLine ? "true" : "false")
                << "): the text runs past row 25 column 40 (the screen does not scroll)";
        throw PlatformError(message.str());
      }
      ++textRow_;
      textColumn_ = 1;
    }
    drawGlyph(static_cast<unsigned char>(character));
    ++textColumn_;
  }
  if (!text.empty()) changed(8 * (firstRow - 1), 8 * textRow_ - 1);

  if (endLine) {
    if (textColumn_ > kTextColumns && textRow_ == kTextRows) {
      // Right after filling the last cell: the line is already full, nothing moves.
    } else if (textRow_ == kTextRows) {
      std::ostringstream message;
      message << "printText(\"" << text << "\", true): ending the line on row 25 would scroll";
      throw PlatformError(message.str());
    } else {
      ++textRow_;
      textColumn_ = 1;
    }
  }
  clock_.spend(clock_.costs().textPerCharacter_ns * static_cast<int64_t>(text.size()));
}

void Screen::setTextColour(int colour) {
  clock_.checkpoint();
  textColour_ = colour & 3;
  clock_.spend(clock_.costs().setTextColour_ns);
}

// The whole 8 x 8 cell at the cursor: glyph pixels in the text colour, the rest black.
void Screen::drawGlyph(unsigned char code) {
  const std::array<uint8_t, 8>& glyph = kPcFont[code];
  const auto ink = static_cast<uint8_t>(textColour_);
  const int left = 8 * (textColumn_ - 1);
  const int top = 8 * (textRow_ - 1);
  for (int row = 0; row < 8; ++row) {
    uint8_t* target = &pixels_[static_cast<std::size_t>((top + row) * kWidth + left)];
    const unsigned bits = glyph[static_cast<std::size_t>(row)];
    for (int i = 0; i < 8; ++i) target[i] = (bits & (0x80u >> i)) != 0 ? ink : uint8_t{kBlack};
  }
}

bool samePixels(const Screen::Pixels& a, const Screen::Pixels& b, std::size_t offset,
                std::size_t count) {
  for (std::size_t i = offset; i < offset + count; i += sizeof(uint64_t)) {
    uint64_t wordA = 0;
    uint64_t wordB = 0;
    std::memcpy(&wordA, a.data() + i, sizeof wordA);
    std::memcpy(&wordB, b.data() + i, sizeof wordB);
    if (wordA != wordB) return false;
  }
  return true;
}

}  // namespace vexar::pc
