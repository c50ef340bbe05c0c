/*
 * Scales the screen's colour indices to 32-bit output pixels on the CPU, redrawing just the parts
 * that differ from the last picture drawn. configure() works out the column and row taps, sizes
 * the cached rows and asks for a full draw, so it must run before the first draw(). draw()
 * compares each screen row with drawn_ in bands, scales the changed bands horizontally into the
 * cache, mixes cached rows vertically into the target, and updates drawn_ last. The cache outlives
 * a draw, so an output row can mix a freshly scaled row with one kept from earlier.
 */
#include "port/display/sharp_scaler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "port/display/scanlines.h"

namespace vexar::port {

using pc::Screen;

// Maps each output pixel's centre back into the prescaled picture and turns its two neighbours
// there into source pixels. With 320 source pixels, prescale 3 and 1200 output pixels, the step is
// 0.8: output pixel 3 lands at 2.3, between prescaled pixels 2 and 3, so it mixes source pixels 0
// and 1 with weight 77.
std::vector<Tap> sharpTaps(int sourceSize, int prescale, int outputSize) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, outputSize)));
  const int prescaled = sourceSize * prescale;
  const double step = static_cast<double>(prescaled) / outputSize;
  for (int i = 0; i < outputSize; ++i) {
    // The output pixel's centre in the prescaled picture, between two prescaled pixels' centres.
    const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, prescaled - 1.0);
    const int below = static_cast<int>(std::floor(at));
    const int above = std::min(below + 1, prescaled - 1);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = below / prescale;
    tap.second = above / prescale;
    // Two prescaled pixels cut from the same source pixel have one colour, so there is nothing to
    // mix.
    tap.weight =
        tap.first == tap.second ? 0 : static_cast<uint32_t>(std::lround((at - below) * 256.0));
    if (tap.weight == 0) tap.second = tap.first;
    // Rounding can reach 256, which is the second pixel alone. Folding that into weight 0 leaves
    // weights of 0-255, and weight 0 always means first == second, so callers can copy without
    // reading the second tap.
    if (tap.weight == 256) {
      tap.first = tap.second;
      tap.weight = 0;
    }
  }
  return taps;
}

namespace {

// Calls `run(first, last)` for each run of set bits of `bands`, left to right.
template <typename Run>
void forEachRun(uint32_t bands, Run run) {
  while (bands != 0) {
    const int first = std::countr_zero(bands);
    const int last = first + std::countr_one(bands >> first) - 1;
    run(first, last);
    // Clears the run just reported and everything below it: 0b10110 gives run 1-2, then 0b10000
    // gives run 4-4. A shift by 32 would be undefined, hence the separate case for a run that ends
    // at bit 31.
    bands &= last + 1 >= 32 ? 0u : ~((1u << (last + 1)) - 1);
  }
}

}  // namespace

uint32_t SharpScaler::changedBands(const uint8_t* a, const uint8_t* b) {
  uint32_t bands = 0;
  for (int band = 0; band < kBands; ++band) {
    // The two words together span exactly one band of 16 one-byte pixels; a different kBandWidth
    // needs a different count here. memcpy avoids any demand on the rows' alignment.
    uint64_t x[2];
    uint64_t y[2];
    std::memcpy(x, a + band * kBandWidth, sizeof x);
    std::memcpy(y, b + band * kBandWidth, sizeof y);
    if (((x[0] ^ y[0]) | (x[1] ^ y[1])) != 0) bands |= 1u << band;
  }
  return bands;
}

void SharpScaler::configure(const OutputGeometry& geometry, int outputWidth, int outputHeight,
                            const Colours& colours) {
  geometry_ = geometry;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  colours_ = colours;
  columns_ = sharpTaps(Screen::kWidth, geometry.prescaleX, geometry.rect.width);
  rows_ = sharpTaps(Screen::kHeight, geometry.prescaleY, geometry.rect.height);
  // The taps only move right, and mix neighbours: the output columns that show any of a run of
  // source columns are those from the first whose right tap reaches the run to the last whose
  // left tap is still in it.
  const auto columnCount = static_cast<int>(columns_.size());
  // These starting values make a source column that no tap reaches yield an empty range (first >
  // last), which can happen when the output is narrower than the screen.
  firstShowing_.assign(Screen::kWidth, columnCount);
  lastShowing_.assign(Screen::kWidth, -1);
  int source = 0;
  for (int x = 0; x < columnCount; ++x) {
    for (; source <= columns_[static_cast<std::size_t>(x)].second; ++source) {
      firstShowing_[static_cast<std::size_t>(source)] = x;
    }
  }
  source = Screen::kWidth - 1;
  for (int x = columnCount - 1; x >= 0; --x) {
    for (; source >= columns_[static_cast<std::size_t>(x)].first; --source) {
      lastShowing_[static_cast<std::size_t>(source)] = x;
    }
  }
  const std::size_t scaledSize = static_cast<std::size_t>(Screen::kHeight) * columns_.size();
  scaledRows_.assign(scaledSize, 0);
  scaledDarkRows_.assign(colours.scanlines ? scaledSize : 0, 0);
  rects_.reserve(rows_.size() + 1);
  // The cached rows were just zeroed and drawn_ no longer describes the target, so a partial draw
  // would mix in blank rows.
  full_ = true;
}

SharpScaler::Columns SharpScaler::outputColumns(int firstSource, int lastSource) const {
  return {firstShowing_[static_cast<std::size_t>(firstSource)],
          lastShowing_[static_cast<std::size_t>(lastSource)]};
}

// Writes just the given output columns; the rest of the cached row keeps what earlier draws put
// there. The mask keeps the palette index within 0-3 whatever the pixel byte holds.
void SharpScaler::scaleRow(const Screen::Pixels& pixels, int sourceRow, Columns columns,
                           const std::array<uint32_t, 4>& palette,
                           std::vector<uint32_t>& scaledRows) const {
  const uint8_t* source = pixels.data() + static_cast<std::size_t>(sourceRow) * Screen::kWidth;
  uint32_t* scaled = scaledRows.data() + static_cast<std::size_t>(sourceRow) * columns_.size();
  for (int x = columns.first; x <= columns.last; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    const uint32_t first = palette[source[tap.first] & 3u];
    scaled[x] =
        tap.weight == 0 ? first : mixPixels(first, palette[source[tap.second] & 3u], tap.weight);
  }
}

const std::vector<DrawnRect>& SharpScaler::draw(const Screen::Pixels& pixels, uint32_t* target,
                                                int pitch_pixels) {
  rects_.clear();
  const auto pitch = static_cast<std::size_t>(pitch_pixels);
  if (full_) {
    for (int y = 0; y < outputHeight_; ++y) {
      std::fill_n(target + static_cast<std::size_t>(y) * pitch, outputWidth_, colours_.rows[0]);
    }
  }
  for (int row = 0; row < Screen::kHeight; ++row) {
    const std::size_t offset = static_cast<std::size_t>(row) * Screen::kWidth;
    uint32_t& changed = changed_[static_cast<std::size_t>(row)];
    // The bands stay in changed_ for the whole draw: the output loop and the final copy into
    // drawn_ both read them.
    changed = full_ ? kAllBands : changedBands(pixels.data() + offset, drawn_.data() + offset);
    forEachRun(changed, [&](int firstBand, int lastBand) {
      const Columns columns = bandColumns(firstBand, lastBand);
      scaleRow(pixels, row, columns, colours_.rows, scaledRows_);
      if (colours_.scanlines) scaleRow(pixels, row, columns, *colours_.scanlines, scaledDarkRows_);
    });
  }

  const std::size_t width = columns_.size();
  // The rectangles of the output row before, which the next row extends when its bands are the
  // same.
  std::size_t rowRects = 0;
  uint32_t rowBands = 0;
  int lastRow = -2;
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const Tap& tap = rows_[y];
    // An output row mixes two screen rows, so a change in either one means redrawing it. The
    // unchanged one is still valid in the cache.
    const uint32_t bands = changed_[static_cast<std::size_t>(tap.first)] |
                           changed_[static_cast<std::size_t>(tap.second)];
    if (bands == 0) continue;
    const int outputRow = geometry_.rect.y + static_cast<int>(y);
    uint32_t* out = target + static_cast<std::size_t>(outputRow) * pitch +
                    static_cast<std::size_t>(geometry_.rect.x);
    const std::vector<uint32_t>& scaled =
        colours_.scanlines && isScanline(static_cast<int>(y)) ? scaledDarkRows_ : scaledRows_;
    const uint32_t* first = scaled.data() + static_cast<std::size_t>(tap.first) * width;
    const uint32_t* second = scaled.data() + static_cast<std::size_t>(tap.second) * width;
    // A row with the same bands directly below the previous drawn row adds no rectangles but makes
    // the existing ones taller. A skipped row in between breaks the adjacency and starts new ones.
    const bool extends = bands == rowBands && outputRow == lastRow + 1;
    if (!extends) rowRects = rects_.size();
    forEachRun(bands, [&](int firstBand, int lastBand) {
      const Columns columns = bandColumns(firstBand, lastBand);
      if (columns.empty()) return;
      const auto from = static_cast<std::size_t>(columns.first);
      const auto to = static_cast<std::size_t>(columns.last) + 1;
      if (tap.weight == 0) {
        std::memcpy(out + from, first + from, (to - from) * sizeof(uint32_t));
      } else {
        for (std::size_t x = from; x < to; ++x) {
          out[x] = mixPixels(first[x], second[x], tap.weight);
        }
      }
      if (!extends) {
        // Height starts at 0 because the loop after the runs adds 1 for this row, for new and
        // extended rectangles alike.
        rects_.push_back(
            {geometry_.rect.x + columns.first, outputRow, columns.last - columns.first + 1, 0});
      }
    });
    for (std::size_t i = rowRects; i < rects_.size(); ++i) ++rects_[i].height;
    rowBands = bands;
    lastRow = outputRow;
  }
  // The bars were filled too, so the picture's rectangles would not cover all that was written.
  if (full_) {
    rects_.clear();
    rects_.push_back({0, 0, outputWidth_, outputHeight_});
  }
  // Only the bands that changed differ from what was drawn.
  for (int row = 0; row < Screen::kHeight; ++row) {
    const std::size_t offset = static_cast<std::size_t>(row) * Screen::kWidth;
    forEachRun(changed_[static_cast<std::size_t>(row)], [&](int firstBand, int lastBand) {
      const std::size_t from = offset + static_cast<std::size_t>(firstBand * kBandWidth);
      const auto count = static_cast<std::size_t>((lastBand - firstBand + 1) * kBandWidth);
      std::memcpy(drawn_.data() + from, pixels.data() + from, count);
    });
  }
  // Cleared only at the end, since the steps above test it. The returned list is a member that the
  // next draw() refills.
  full_ = false;
  return rects_;
}

}  // namespace vexar::port
