#include "port/input/stick.h"

#include <algorithm>
#include <cstdlib>

namespace vexar::port::input {

Stick::Stick(int deadZone_percent) { setDeadZone(deadZone_percent); }

void Stick::setDeadZone(int deadZone_percent) {
  const int percent = std::clamp(deadZone_percent, 1, 99);
  press_ = kFullTravel * percent / 100;
  release_ = press_ * kReleaseShare_percent / 100;
  move(x_, y_);
}

bool Stick::move(int x, int y) {
  x_ = x;
  y_ = y;
  const int ax = std::abs(x);
  const int ay = std::abs(y);
  // The way it points most; a tie goes to left and right, the ways play reads.
  const PadButton way = ax >= ay ? (x < 0 ? PadButton::DPadLeft : PadButton::DPadRight)
                                 : (y < 0 ? PadButton::DPadUp : PadButton::DPadDown);
  const int reach = std::max(ax, ay);
  std::optional<PadButton> now;
  if (reach >= press_) {
    now = way;
  } else if (held_ && reach >= release_) {
    now = held_;  // inside the dead zone but not far enough to let go
  }
  if (now == held_) return false;
  held_ = now;
  return true;
}

}  // namespace vexar::port::input
