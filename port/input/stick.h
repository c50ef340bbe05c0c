#pragma once

// The left stick as a second D-pad: pushed out of its dead zone it holds the D-pad button of the
// way it points most (a held key, with the PC's repeat, until it comes back or turns). It lets
// go a little inside the dead zone, so a stick resting on the edge does not chatter.

#include <cstdint>
#include <optional>

#include "port/input/pad_buttons.h"

namespace vexar::port::input {

class Stick {
 public:
  static constexpr int kFullTravel = 32767;  // an axis's value at the end of its travel
  // Let go at this share of the dead zone.
  static constexpr int kReleaseShare_percent = 80;

  explicit Stick(int deadZone_percent);

  // The D-pad button the stick holds now (DPadUp, DPadDown, DPadLeft or DPadRight), if any.
  std::optional<PadButton> held() const { return held_; }
  // Where the axes were last moved to.
  int x() const { return x_; }
  int y() const { return y_; }

  // The axes are at x (left -32768 ... right 32767) and y (up ... down). Returns whether the
  // button held changed.
  bool move(int x, int y);
  void setDeadZone(int deadZone_percent);
  void release() { held_.reset(); }

 private:
  int press_ = 0;    // the distance at which a direction is taken
  int release_ = 0;  // and let go
  int x_ = 0;
  int y_ = 0;
  std::optional<PadButton> held_;
};

}  // namespace vexar::port::input
