#include "port/display/output_geometry.h"

#include <algorithm>
#include <cstdint>

namespace vexar::platform {

namespace {

int ceilDiv(int numerator, int denominator) { return (numerator + denominator - 1) / denominator; }

// The largest 4:3 rectangle inside the output, centred. Rounded to the nearest pixel.
OutputRect fitAspect(int outputWidth, int outputHeight) {
  OutputRect rect;
  const int64_t wideBy = int64_t{outputWidth} * kAspectHeight;
  const int64_t tallBy = int64_t{outputHeight} * kAspectWidth;
  if (wideBy >= tallBy) {  // wider than 4:3: full height, bars left and right
    rect.height = outputHeight;
    rect.width = static_cast<int>((tallBy * 2 + kAspectHeight) / (2 * kAspectHeight));
  } else {  // taller than 4:3: full width, bars above and below
    rect.width = outputWidth;
    rect.height = static_cast<int>((wideBy * 2 + kAspectWidth) / (2 * kAspectWidth));
  }
  rect.width = std::min(rect.width, outputWidth);
  rect.height = std::min(rect.height, outputHeight);
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

// Pixel shape 5 wide to 6 tall, in whole output pixels: 1x1, 2x2, 3x4, 4x5, 5x6, 6x7, ...
int integerHeightFor(int pixelWidth) { return (pixelWidth * 12 + 5) / 10; }

}  // namespace

OutputGeometry computeOutputGeometry(int outputWidth, int outputHeight, ScalingMode mode) {
  OutputGeometry geometry;
  if (outputWidth <= 0 || outputHeight <= 0) return geometry;

  if (mode == ScalingMode::Integer) {
    for (int wide = outputWidth / kSourceWidth; wide >= 1; --wide) {
      const int tall = integerHeightFor(wide);
      if (tall * kSourceHeight > outputHeight) continue;
      geometry.rect.width = wide * kSourceWidth;
      geometry.rect.height = tall * kSourceHeight;
      geometry.rect.x = (outputWidth - geometry.rect.width) / 2;
      geometry.rect.y = (outputHeight - geometry.rect.height) / 2;
      geometry.prescaleX = wide;
      geometry.prescaleY = tall;
      return geometry;
    }
    // Not even one output pixel per screen pixel fits: fall back to the sharp picture.
  }

  geometry.rect = fitAspect(outputWidth, outputHeight);
  geometry.prescaleX = std::max(1, ceilDiv(geometry.rect.width, kSourceWidth));
  geometry.prescaleY = std::max(1, ceilDiv(geometry.rect.height, kSourceHeight));
  geometry.needsLinear = geometry.prescaleX * kSourceWidth != geometry.rect.width ||
                         geometry.prescaleY * kSourceHeight != geometry.rect.height;
  return geometry;
}

WindowSize initialWindowSize(int scale) {
  if (scale <= 0) return {960, 720};
  return {scale * kAspectWidth, scale * kAspectHeight};
}

}  // namespace vexar::platform
