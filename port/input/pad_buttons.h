#pragma once

// A gamepad's buttons as the port names them: SDL's game-controller layout (a pad with A, B, X,
// Y at the right, a D-pad at the left, two shoulders, Back and Start), whatever the make. The
// triggers count as buttons when pulled past half way. The left stick is a second D-pad.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexar::port::input {

enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Misc1,
  Paddle1,
  Paddle2,
  Paddle3,
  Paddle4,
  Touchpad,
  LeftTrigger,
  RightTrigger,
};

// Every button, in the order above.
std::span<const PadButton> padButtons();

// "A", "LeftShoulder", "DPadUp".
std::string_view padButtonName(PadButton button);
// A button by its name in any case, or by SDL's own spelling ("dpup", "leftshoulder").
std::optional<PadButton> findPadButton(std::string_view name);
// "A, B, X, ...": for messages.
std::string padButtonNameList();

// The buttons the port keeps for itself: Start opens the port menu, Guide is the system's.
bool isPortButton(PadButton button);

}  // namespace vexar::port::input
