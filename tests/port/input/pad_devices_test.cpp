// The pad's part that keeps state: the stick as a held D-pad button. (A pad that comes and goes
// is the hold's: tests/port/realtime/hold_test.cpp.)
#include <gtest/gtest.h>

#include "port/input/stick.h"

namespace vexar::port::input {
namespace {

TEST(Stick, HoldsTheWayItPointsMostOutsideTheDeadZoneAndLetsGoALittleInside) {
  Stick stick(25);  // 8191 of 32767; let go below 6552
  struct Step {
    int x;
    int y;
    std::optional<PadButton> held;
    bool changed;
  };
  const Step steps[] = {
      {0, 0, std::nullopt, false},
      {8000, 0, std::nullopt, false},                // inside the dead zone
      {8191, 0, PadButton::DPadRight, true},         // at its edge
      {32767, -20000, PadButton::DPadRight, false},  // right still, though up as well
      {7000, 0, PadButton::DPadRight, false},        // back inside, not far enough to let go
      {6000, 0, std::nullopt, true},
      {-300, -32768, PadButton::DPadUp, true},
      {-32768, -32768, PadButton::DPadLeft, true},  // a tie goes to left and right
      {0, 32767, PadButton::DPadDown, true},
      {0, 0, std::nullopt, true},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(stick.move(s.x, s.y), s.changed) << s.x << "," << s.y;
    EXPECT_EQ(stick.held(), s.held) << s.x << "," << s.y;
  }
}

TEST(Stick, ANewDeadZoneTakesEffectWhereTheStickIs) {
  Stick stick(50);
  stick.move(-12000, 0);
  EXPECT_EQ(stick.held(), std::nullopt);
  stick.setDeadZone(30);
  EXPECT_EQ(stick.held(), PadButton::DPadLeft);
}

}  // namespace
}  // namespace vexar::port::input
