#pragma once

// What happens when pads come and go. A pad pulled out during play pauses the game (the player
// has lost the hero's controls mid-jump), and the overlay says so; a pad plugged in again does
// not resume at once (the player may not be ready): its first button does, and types nothing.
// Pause on the keyboard resumes as well. In the front end nothing is running: no pause.

#include <string>

#include "port/input/control_context.h"

namespace vexar::port::input {

class PadPresence {
 public:
  enum class State {
    Playing,           // nothing to wait for
    WaitingForPad,     // paused: the pad was pulled out
    WaitingForButton,  // paused: a pad is there, its first button resumes
  };

  // A pad is gone, `padsLeft` remain. Returns true when the game should pause now (in play,
  // and not paused already).
  bool padRemoved(ControlContext context, bool gamePaused, int padsLeft);
  void padAdded();
  // A button of a pad went down. Returns true when it resumes the game (and is then not a key
  // for the game).
  bool buttonPressed();
  // The game was resumed another way (the Pause key), or never paused for the pad.
  void gameResumed() { state_ = State::Playing; }

  State state() const { return state_; }
  bool waiting() const { return state_ != State::Playing; }
  // What the overlay says while waiting: "" when not.
  std::string message() const;

 private:
  State state_ = State::Playing;
};

}  // namespace vexar::port::input
