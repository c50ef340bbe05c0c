#pragma once

// Where the 320 x 200 screen goes in the window: pure arithmetic, no SDL, so it is tested alone.
//
// The PC showed its 320 x 200 screen on a 4:3 monitor, so each pixel is 5/6 as wide as it is
// tall. Each way of scaling keeps one shape at every window size, centred, with black bars
// around:
//   - sharp (the default): 4:3, the largest rectangle that fits. The picture is first blown up
//     by whole factors with nearest-neighbour sampling to at least that size, then filtered
//     linearly down to it, so edges stay crisp at any size without the uneven pixels of plain
//     nearest-neighbour scaling;
//   - integer: 4:3, as tall as the largest whole multiple of the 200 rows that fits, so every row
//     is exactly as tall as the next; the columns are scaled as sharp scales them;
//   - square: whole multiples both ways with square pixels, a 16:10 picture, every pixel exact;
//   - smooth: 4:3 like sharp, filtered linearly from the 320 x 200 pixels themselves (soft).
// An output too small for one whole multiple shows integer and square shrunk, filtered
// linearly, still in their own shape.

#include <string>

namespace vexar::port {

struct OutputRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const OutputRect&, const OutputRect&) = default;
};

enum class ScalingMode { Sharp, Integer, Square, Smooth };

struct OutputGeometry {
  OutputRect rect;    // where the picture lands, in output (drawable) pixels
  int prescaleX = 1;  // the whole factors of the nearest-neighbour step
  int prescaleY = 1;
  bool needsLinear = false;  // the prescaled picture differs in size from rect
  friend bool operator==(const OutputGeometry&, const OutputGeometry&) = default;
};

inline constexpr int kSourceWidth = 320;
inline constexpr int kSourceHeight = 200;
// The 4:3 frame the source fills: 320 x 240 in square pixels.
inline constexpr int kAspectWidth = 320;
inline constexpr int kAspectHeight = 240;

// The picture's place in an output of `outputWidth` x `outputHeight` pixels. An empty output
// gets an empty rectangle.
OutputGeometry computeOutputGeometry(int outputWidth, int outputHeight, ScalingMode mode);

// A picture of the screen's size laid over the screen at `place`, in the screen's own pixels (a
// save's picture over the port menu): where it lands in the output, the screen being at
// `screen`, and how it is scaled there, as the screen is in `mode`: whole factors to at least its
// rectangle, then linear (sharp, integer, square), or linear from the pixels themselves
// (smooth). With `evenRows` it starts an even number of output rows below the screen's top (one
// row higher if it must), so that scanlines fall on both alike.
OutputGeometry insetGeometry(const OutputGeometry& screen, const OutputRect& place,
                             ScalingMode mode, bool evenRows = false);

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window's size at start: `scale` x 320 x 240, or 960 x 720 for scale 0.
WindowSize initialWindowSize(int scale);

// --- A window that fits the screen ---
// The window's scales, 1-10: `scale` x 320 x 240.
inline constexpr int kWindowScaleMinimum = 1;
inline constexpr int kWindowScaleMaximum = 10;

// The scale a window of `scale` (0: 3) takes on a screen whose usable part is `area` (without
// its panels) and whose frames add `border` around the window: `scale` itself when it fits, else
// the largest that fits, and 1 when none does. An empty area fits anything (nothing known).
int fittingWindowScale(int scale, const OutputRect& area, const WindowSize& border = {});
// Where `window` goes so that it stays inside `area` (as far as it can: the
// top-left corner stays in when the window is larger): moved the least, or not at all.
OutputRect keptInside(const OutputRect& window, const OutputRect& area);
// The scale nearest a size the player made by hand (by the 4:3 frame that fits in it), 1-10.
int nearestWindowScale(const WindowSize& size);
// The scale a step from a size made by hand goes to: the next one larger than it (`larger`), or
// the next one smaller (the largest whose 4:3 frame fits in it), 1-10.
int windowScaleStepFrom(const WindowSize& handMade, bool larger);
// A size as the player reads it: "960 x 720".
std::string windowSizeText(const WindowSize& size);

}  // namespace vexar::port
