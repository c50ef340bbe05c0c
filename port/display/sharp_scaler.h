#pragma once

// The picture scaled on the CPU, for a window without a GPU (a virtual display, a remote
// desktop), where SDL's software renderer would blow up, filter and copy the whole window for
// every present. This draws the same picture straight into the window's pixels, and only the
// part of the picture that changed: a menu cursor that moves redraws its own few pixels, not the
// window or a strip across it.
//
// The picture is that of output_geometry.h in any of its modes: nearest-neighbour by whole
// factors (1 for smooth), then linear to the output rectangle, worked out as two taps per output
// column and per output row; with scanlines, every other output row in the dark rows' colours
// (scanlines.h). No SDL here, so it is tested alone.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/pc/screen.h"
#include "port/display/output_geometry.h"

namespace vexar::port {

// One output column or row: the two source pixels it mixes and the weight (0-256) of the
// second.
struct Tap {
  int first = 0;
  int second = 0;
  uint32_t weight = 0;
  friend bool operator==(const Tap&, const Tap&) = default;
};

// The taps for `outputSize` output pixels showing `sourceSize` source pixels blown up `prescale`
// times and then filtered linearly to the output size.
std::vector<Tap> sharpTaps(int sourceSize, int prescale, int outputSize);

// Mixes two 32-bit pixels byte by byte: `weight` of 256 parts is b's.
inline uint32_t mixPixels(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t evenBytes =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const uint32_t oddBytes =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  return evenBytes | (oddBytes << 8);
}

// A rectangle of output pixels drawn, for the window's update, in output coordinates (the
// picture's offset included).
struct DrawnRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const DrawnRect&, const DrawnRect&) = default;
};

class SharpScaler {
 public:
  // The colours of the four indices in the target's pixel format, and those of the dark rows
  // when scanlines are drawn.
  struct Colours {
    std::array<uint32_t, 4> rows{};
    std::optional<std::array<uint32_t, 4>> scanlines;
  };

  // A new output (of `outputWidth` x `outputHeight` pixels, with the picture placed by
  // `geometry`, which must lie inside it) or new colours: everything is drawn at the next draw().
  void configure(const OutputGeometry& geometry, int outputWidth, int outputHeight,
                 const Colours& colours);
  // The next draw() draws everything (the target's pixels were lost).
  void invalidate() { full_ = true; }

  // Draws the output pixels that changed since the last draw into `target` (32-bit pixels, rows
  // `pitch_pixels` apart, at least the output's width) and returns where: rectangles that cover
  // what changed, in bands of 16 screen columns (two walkers at the two ends of a row are two
  // small rectangles, not one as wide as the screen). After
  // configure(), the first draw clears the whole target (the bars) and draws everything; it
  // returns one rectangle of the whole output then.
  const std::vector<DrawnRect>& draw(const pc::Screen::Pixels& pixels, uint32_t* target,
                                     int pitch_pixels);

 private:
  // Output columns [first, last]; empty when first > last.
  struct Columns {
    int first = 0;
    int last = -1;
    bool empty() const { return first > last; }
  };
  static constexpr int kBandWidth = 16;  // screen columns
  static constexpr int kBands = pc::Screen::kWidth / kBandWidth;
  static constexpr uint32_t kAllBands = (1u << kBands) - 1;
  static_assert(kBands * kBandWidth == pc::Screen::kWidth && kBands < 32);
  // The bands in which two screen rows differ, a bit each.
  static uint32_t changedBands(const uint8_t* a, const uint8_t* b);
  Columns outputColumns(int firstSource, int lastSource) const;
  Columns bandColumns(int firstBand, int lastBand) const {
    return outputColumns(firstBand * kBandWidth, (lastBand + 1) * kBandWidth - 1);
  }
  void scaleRow(const pc::Screen::Pixels& pixels, int sourceRow, Columns columns,
                const std::array<uint32_t, 4>& palette, std::vector<uint32_t>& scaledRows) const;

  OutputGeometry geometry_;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  Colours colours_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // For each source column, the first output column that shows it or anything right of it, and
  // the last that shows it or anything left of it.
  std::vector<int> firstShowing_;
  std::vector<int> lastShowing_;
  std::vector<uint32_t> scaledRows_;      // each source row at the output width
  std::vector<uint32_t> scaledDarkRows_;  // the same in the dark rows' colours (scanlines)
  pc::Screen::Pixels drawn_{};
  bool full_ = true;
  std::array<uint32_t, pc::Screen::kHeight> changed_{};  // bands changed, per screen row
  std::vector<DrawnRect> rects_;
};

}  // namespace vexar::port
