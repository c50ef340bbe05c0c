/*
 * Tracks in one small state whether play waits for a pad or for a button press; the boolean
 * results tell the caller when to pause and when to resume.
 */
#include "port/input/pad_presence.h"

namespace vexar::port::input {

bool PadPresence::padRemoved(ControlContext context, bool gamePaused, int padsLeft) {
  // Already waiting, so no second pause is asked for. With two pads, pulling one in play gives
  // WaitingForButton and true; pulling the other then gives WaitingForPad and false.
  if (state_ != State::Playing) {
    if (padsLeft == 0) state_ = State::WaitingForPad;
    return false;
  }
  // A pause already in force leaves the state at Playing, so a later button press is not taken as
  // the resume.
  if (context != ControlContext::Play || gamePaused) return false;
  state_ = padsLeft > 0 ? State::WaitingForButton : State::WaitingForPad;
  return true;
}

void PadPresence::padAdded() {
  if (state_ == State::WaitingForPad) state_ = State::WaitingForButton;
}

bool PadPresence::buttonPressed() {
  if (state_ != State::WaitingForButton) return false;
  state_ = State::Playing;
  return true;
}

std::string PadPresence::message() const {
  switch (state_) {
    case State::Playing:
      return {};
    case State::WaitingForPad:
      return "Gamepad unplugged: plug it in again";
    case State::WaitingForButton:
      return "Gamepad ready: press a button to play on";
  }
  return {};
}

}  // namespace vexar::port::input
