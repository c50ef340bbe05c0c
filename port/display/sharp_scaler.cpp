#include "port/display/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "port/display/scanlines.h"

namespace vexar::port {

using platform::Screen;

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
    tap.weight =
        tap.first == tap.second ? 0 : static_cast<uint32_t>(std::lround((at - below) * 256.0));
    if (tap.weight == 0) tap.second = tap.first;
    if (tap.weight == 256) {
      tap.first = tap.second;
      tap.weight = 0;
    }
  }
  return taps;
}

void SharpScaler::configure(const OutputGeometry& geometry, int outputWidth, int outputHeight,
                            const Colours& colours) {
  geometry_ = geometry;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  colours_ = colours;
  columns_ = sharpTaps(Screen::kWidth, geometry.prescaleX, geometry.rect.width);
  rows_ = sharpTaps(Screen::kHeight, geometry.prescaleY, geometry.rect.height);
  const std::size_t scaledSize = static_cast<std::size_t>(Screen::kHeight) * columns_.size();
  scaledRows_.assign(scaledSize, 0);
  scaledDarkRows_.assign(colours.scanlines ? scaledSize : 0, 0);
  spans_.reserve(rows_.size() + 1);
  full_ = true;
}

void SharpScaler::scaleRow(const Screen::Pixels& pixels, int sourceRow,
                           const std::array<uint32_t, 4>& palette,
                           std::vector<uint32_t>& scaledRows) const {
  const uint8_t* source = pixels.data() + static_cast<std::size_t>(sourceRow) * Screen::kWidth;
  uint32_t* scaled = scaledRows.data() + static_cast<std::size_t>(sourceRow) * columns_.size();
  for (const Tap& tap : columns_) {
    const uint32_t first = palette[source[tap.first] & 3u];
    *scaled++ =
        tap.weight == 0 ? first : mixPixels(first, palette[source[tap.second] & 3u], tap.weight);
  }
}

const std::vector<RowSpan>& SharpScaler::draw(const Screen::Pixels& pixels, uint32_t* target,
                                              int pitch_pixels) {
  spans_.clear();
  const auto pitch = static_cast<std::size_t>(pitch_pixels);
  if (full_) {
    for (int y = 0; y < outputHeight_; ++y) {
      std::fill_n(target + static_cast<std::size_t>(y) * pitch, outputWidth_, colours_.rows[0]);
    }
  }
  for (int row = 0; row < Screen::kHeight; ++row) {
    const std::size_t offset = static_cast<std::size_t>(row) * Screen::kWidth;
    changed_[static_cast<std::size_t>(row)] =
        full_ || std::memcmp(pixels.data() + offset, drawn_.data() + offset, Screen::kWidth) != 0;
    if (!changed_[static_cast<std::size_t>(row)]) continue;
    scaleRow(pixels, row, colours_.rows, scaledRows_);
    if (colours_.scanlines) scaleRow(pixels, row, *colours_.scanlines, scaledDarkRows_);
  }

  const std::size_t width = columns_.size();
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const Tap& tap = rows_[y];
    if (!changed_[static_cast<std::size_t>(tap.first)] &&
        !changed_[static_cast<std::size_t>(tap.second)]) {
      continue;
    }
    const int outputRow = geometry_.rect.y + static_cast<int>(y);
    uint32_t* out = target + static_cast<std::size_t>(outputRow) * pitch +
                    static_cast<std::size_t>(geometry_.rect.x);
    const std::vector<uint32_t>& scaled =
        colours_.scanlines && isScanline(static_cast<int>(y)) ? scaledDarkRows_ : scaledRows_;
    const uint32_t* first = scaled.data() + static_cast<std::size_t>(tap.first) * width;
    if (tap.weight == 0) {
      std::memcpy(out, first, width * sizeof(uint32_t));
    } else {
      const uint32_t* second = scaled.data() + static_cast<std::size_t>(tap.second) * width;
      for (std::size_t x = 0; x < width; ++x) out[x] = mixPixels(first[x], second[x], tap.weight);
    }
    if (!spans_.empty() && spans_.back().firstRow + spans_.back().rowCount == outputRow) {
      ++spans_.back().rowCount;
    } else {
      spans_.push_back({outputRow, 1});
    }
  }
  if (full_) {
    spans_.clear();
    spans_.push_back({0, outputHeight_});
  }
  drawn_ = pixels;
  full_ = false;
  return spans_;
}

}  // namespace vexar::port
