/*
 * Turns an output size and a scaling mode into a rectangle and a pair of whole prescale factors,
 * using integer arithmetic for the picture. Each mode first picks a rectangle's size, then passes
 * it to prescaledTo or filteredTo, which decide the factors and whether a linear step is needed.
 * Those helpers work at the origin, and computeOutputGeometry centres the result last. An inset is
 * placed from an already centred screen geometry. The window functions are separate and work in
 * multiples of the 4:3 frame. Nothing here keeps state between calls.
 */
#include "port/display/output_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vexar::port {

namespace {

// Rounds up for a numerator of zero or more and a positive denominator: 1440 over 320 gives 5.
int ceilDiv(int numerator, int denominator) { return (numerator + denominator - 1) / denominator; }

// The width of a 4:3 picture `height` rows tall, to the nearest pixel.
int fourByThreeWidth(int height) {
  // Doubling both sides and adding half the divisor rounds to nearest without floating point: 400
  // rows give 256240 / 480, so 533.
  return static_cast<int>((int64_t{height} * kAspectWidth * 2 + kAspectHeight) /
                          (2 * kAspectHeight));
}

// The largest `aspectWidth`:`aspectHeight` rectangle inside the output, centred. Rounded to the
// nearest pixel.
OutputRect fitAspect(int outputWidth, int outputHeight, int aspectWidth, int aspectHeight) {
  OutputRect rect;
  const int64_t wideBy = int64_t{outputWidth} * aspectHeight;
  const int64_t tallBy = int64_t{outputHeight} * aspectWidth;
  // Cross-multiplying compares the two shapes without division, in 64 bits so large outputs don't
  // overflow. For 1920 x 1080 at 4:3, 460800 >= 345600, so the height stays 1080 and the width
  // becomes 1440.
  if (wideBy >= tallBy) {  // wider than the picture: full height, bars left and right
    rect.height = outputHeight;
    rect.width = static_cast<int>((tallBy * 2 + aspectHeight) / (2 * aspectHeight));
  } else {  // taller than the picture: full width, bars above and below
    rect.width = outputWidth;
    rect.height = static_cast<int>((wideBy * 2 + aspectWidth) / (2 * aspectWidth));
  }
  rect.width = std::min(rect.width, outputWidth);
  rect.height = std::min(rect.height, outputHeight);
  return rect;
}

// Whole factors up to at least the rectangle, then linear down to it where they overshoot.
OutputGeometry prescaledTo(const OutputRect& rect) {
  OutputGeometry geometry;
  geometry.rect = rect;
  // A 1440 x 1080 rectangle gets factors 5 and 6, a 1600 x 1200 picture that the linear step then
  // shrinks.
  geometry.prescaleX = std::max(1, ceilDiv(rect.width, kSourceWidth));
  geometry.prescaleY = std::max(1, ceilDiv(rect.height, kSourceHeight));
  geometry.needsLinear = geometry.prescaleX * kSourceWidth != rect.width ||
                         geometry.prescaleY * kSourceHeight != rect.height;
  return geometry;
}

// Linear straight from the source pixels.
OutputGeometry filteredTo(const OutputRect& rect) {
  OutputGeometry geometry;
  geometry.rect = rect;
  geometry.needsLinear = rect.width != kSourceWidth || rect.height != kSourceHeight;
  return geometry;
}

OutputGeometry integerGeometry(int outputWidth, int outputHeight) {
  // A narrow output can lack the width for its tallest multiple, so the loop steps down: 500 x
  // 1000 starts at 5 and settles on 1, 267 x 200.
  for (int rows = outputHeight / kSourceHeight; rows >= 1; --rows) {
    const int height = rows * kSourceHeight;
    const int width = fourByThreeWidth(height);
    if (width > outputWidth) continue;
    return prescaledTo({0, 0, width, height});  // prescaleY is `rows`: every row exact
  }
  return filteredTo(fitAspect(outputWidth, outputHeight, kAspectWidth, kAspectHeight));
}

OutputGeometry squareGeometry(int outputWidth, int outputHeight) {
  // One factor serves both axes, so the tighter side decides: 1920 x 1080 allows 6 and 5, giving
  // 1600 x 1000 with no linear step.
  const int factor = std::min(outputWidth / kSourceWidth, outputHeight / kSourceHeight);
  if (factor >= 1) return prescaledTo({0, 0, factor * kSourceWidth, factor * kSourceHeight});
  return filteredTo(fitAspect(outputWidth, outputHeight, kSourceWidth, kSourceHeight));
}

}  // namespace

OutputGeometry computeOutputGeometry(int outputWidth, int outputHeight, ScalingMode mode) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};

  OutputGeometry geometry;
  switch (mode) {
    case ScalingMode::Sharp:
      geometry = prescaledTo(fitAspect(outputWidth, outputHeight, kAspectWidth, kAspectHeight));
      break;
    case ScalingMode::Integer:
      geometry = integerGeometry(outputWidth, outputHeight);
      break;
    case ScalingMode::Square:
      geometry = squareGeometry(outputWidth, outputHeight);
      break;
    case ScalingMode::Smooth:
      geometry = filteredTo(fitAspect(outputWidth, outputHeight, kAspectWidth, kAspectHeight));
      break;
  }
  // An odd remainder leaves its extra pixel on the right or at the bottom.
  geometry.rect.x = (outputWidth - geometry.rect.width) / 2;
  geometry.rect.y = (outputHeight - geometry.rect.height) / 2;
  return geometry;
}

OutputGeometry insetGeometry(const OutputGeometry& screen, const OutputRect& place,
                             ScalingMode mode, bool evenRows) {
  const OutputRect& at = screen.rect;
  const auto column = [&](int x) {
    return at.x + static_cast<int>(int64_t{x} * at.width / kSourceWidth);
  };
  const auto row = [&](int y) {
    return at.y + static_cast<int>(int64_t{y} * at.height / kSourceHeight);
  };
  OutputRect rect{column(place.x), row(place.y), 0, 0};
  // The size is the difference of two mapped edges, not a scaled width, so places that touch on
  // the screen also touch in the output, whatever the rounding.
  rect.width = column(place.x + place.width) - rect.x;
  rect.height = row(place.y + place.height) - rect.y;
  // The parity is measured from the screen's top, not the output's. Growing by the row it moved up
  // keeps the bottom edge in place.
  if (evenRows && (rect.y - at.y) % 2 != 0) {
    --rect.y;
    ++rect.height;
  }
  if (rect.width <= 0 || rect.height <= 0) return {};
  return mode == ScalingMode::Smooth ? filteredTo(rect) : prescaledTo(rect);
}

WindowSize initialWindowSize(int scale) {
  if (scale <= 0) return {960, 720};
  return {scale * kAspectWidth, scale * kAspectHeight};
}

int fittingWindowScale(int scale, const OutputRect& area, const WindowSize& border) {
  if (scale <= 0) scale = 3;
  // Clamped before the area is looked at, so an unknown area still yields a scale within the
  // limits.
  scale = std::clamp(scale, kWindowScaleMinimum, kWindowScaleMaximum);
  if (area.width <= 0 || area.height <= 0) return scale;
  while (scale > kWindowScaleMinimum && (scale * kAspectWidth + border.width > area.width ||
                                         scale * kAspectHeight + border.height > area.height)) {
    --scale;
  }
  return scale;
}

OutputRect keptInside(const OutputRect& window, const OutputRect& area) {
  OutputRect kept = window;
  if (area.width <= 0 || area.height <= 0) return kept;
  const auto inside = [](int at, int length, int from, int span) {
    // The far edge is pulled in first and the near edge has the last word, so an oversized window
    // overhangs only at the right or bottom.
    if (at + length > from + span) at = from + span - length;
    return std::max(at, from);
  };
  kept.x = inside(window.x, window.width, area.x, area.width);
  kept.y = inside(window.y, window.height, area.y, area.height);
  return kept;
}

int nearestWindowScale(const WindowSize& size) {
  // The 4:3 frame inside the window, in units of 320 x 240, rounded.
  const double units = std::min(static_cast<double>(size.width) / kAspectWidth,
                                static_cast<double>(size.height) / kAspectHeight);
  // 1120 x 840 is 3.5 units and rounds up to 4.
  return std::clamp(static_cast<int>(std::lround(units)), kWindowScaleMinimum, kWindowScaleMaximum);
}

int windowScaleStepFrom(const WindowSize& handMade, bool larger) {
  // Integer division rounds down: 1100 x 800 gives 3, so a larger step goes to 4 and a smaller one
  // to 3.
  const int below =
      std::clamp(std::min(handMade.width / kAspectWidth, handMade.height / kAspectHeight),
                 kWindowScaleMinimum, kWindowScaleMaximum);
  return larger ? std::min(below + 1, kWindowScaleMaximum) : below;
}

std::string windowSizeText(const WindowSize& size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

}  // namespace vexar::port
