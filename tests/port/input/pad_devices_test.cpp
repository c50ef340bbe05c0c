// The pad's parts that keep state: the stick as a held D-pad button, and a pad that comes and
// goes.
#include <gtest/gtest.h>

#include "port/input/pad_presence.h"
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

TEST(PadPresence, PullingOutInPlayPausesAndTheFirstButtonAfterPlugginInResumes) {
  PadPresence presence;
  EXPECT_TRUE(presence.padRemoved(ControlContext::Play, false, 0));
  EXPECT_EQ(presence.state(), PadPresence::State::WaitingForPad);
  EXPECT_EQ(presence.message(), "Gamepad unplugged: plug it in again");
  presence.padAdded();
  EXPECT_EQ(presence.state(), PadPresence::State::WaitingForButton);
  EXPECT_EQ(presence.message(), "Gamepad ready: press a button to play on");
  EXPECT_TRUE(presence.buttonPressed());  // taken: it types nothing
  EXPECT_FALSE(presence.waiting());
  EXPECT_FALSE(presence.buttonPressed());  // the next one is a key again
  EXPECT_EQ(presence.message(), "");
}

TEST(PadPresence, NoPauseInTheFrontEndOrWhenPausedAlready) {
  PadPresence presence;
  EXPECT_FALSE(presence.padRemoved(ControlContext::Menu, false, 0));
  EXPECT_FALSE(presence.padRemoved(ControlContext::WaitsForEnter, false, 0));
  EXPECT_FALSE(presence.padRemoved(ControlContext::Play, true, 0));
  EXPECT_FALSE(presence.waiting());
}

TEST(PadPresence, AnotherPadLeftInResumesOnItsButtonAndPauseResumesToo) {
  PadPresence presence;
  EXPECT_TRUE(presence.padRemoved(ControlContext::Play, false, 1));
  EXPECT_EQ(presence.state(), PadPresence::State::WaitingForButton);
  // That one goes as well: back to waiting for a pad; a second removal pauses nothing more.
  EXPECT_FALSE(presence.padRemoved(ControlContext::Play, true, 0));
  EXPECT_EQ(presence.state(), PadPresence::State::WaitingForPad);
  EXPECT_FALSE(presence.buttonPressed());
  presence.gameResumed();  // the Pause key
  EXPECT_FALSE(presence.waiting());
}

}  // namespace
}  // namespace vexar::port::input
