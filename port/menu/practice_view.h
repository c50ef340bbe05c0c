#pragma once

// What the port shows over the picture for practice: the game's speed while it is slowed
// down, the run's timer with its splits, and the ghost of another run's hero. The program fills
// a PracticeView (port/session keeps the timer, the ghost runs its own game); drawPractice
// draws it under the menu, on the overlay plane, never in the game's framebuffer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/menu/overlay.h"

namespace vexar::port {

// One line of the timer: what it times ("Time", "Sector 1", "Ending"), the game time
// (m:ss.cc), and the difference against the best run ("-0:01.25"), in cyan when ahead and
// magenta when behind (empty: no best to compare with).
struct TimerLine {
  std::string label;
  std::string time;
  std::string difference;
  bool ahead = false;

  bool operator==(const TimerLine&) const = default;
};

// The ghost's hero where it stands: its image's pixels (colours 1-3; 0 is not drawn), row by
// row, with the top-left corner at (x, y) on the picture.
struct GhostFigure {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  bool operator==(const GhostFigure&) const = default;
};

struct PracticeView {
  int speed_percent = 100;         // shown while it is not 100
  std::vector<TimerLine> timer;    // empty: no timer
  std::optional<GhostFigure> ghost;

  bool operator==(const PracticeView&) const = default;
};

// The timer's first row and the speed's row on the text grid.
inline constexpr int kTimerFirstRow = 1;
inline constexpr int kSpeedRow = 25;

// Draws `view` on `overlay`: the timer in the top right corner, each line right-aligned on a
// black ground; the speed in the bottom right corner; the ghost dithered (every other pixel of
// the hero's own, in its own colours), so the picture and the live hero show through it.
void drawPractice(const PracticeView& view, Overlay& overlay);

// The speed as it is shown: "Speed 50%".
std::string speedText(int speed_percent);

}  // namespace vexar::port
