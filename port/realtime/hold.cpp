/*
 * Works out whether the game's clock stands and its sound is silent from a small state that
 * changes event by event. nextHold() takes the state by value and returns the next one, and the
 * other functions only read it. The pause has a single reason at a time, while the menu,
 * visibility and focus are separate flags, so closing the menu, for example, does not end a pause.
 */
#include "port/realtime/hold.h"

namespace vexar::port {

namespace {

HoldState goOn(HoldState state) {
  state.pause = Pause::None;
  state.stepping = false;
  return state;
}

HoldState padRemoved(HoldState state, const HoldEvent& event) {
  // Waiting already: the wait is for a pad again when none is left.
  if (waitsForPad(state)) {
    // If another pad is still there, the wait stays as it was.
    if (event.padsLeft == 0) state.pause = Pause::PadGone;
    return state;
  }
  // In the front end nothing runs; paused or in the menu, nothing is lost.
  if (!event.inPlay || state.pause != Pause::None || state.menuOpen) return state;
  state.pause = event.padsLeft > 0 ? Pause::PadBack : Pause::PadGone;
  return state;
}

}  // namespace

HoldState nextHold(HoldState state, const HoldEvent& event) {
  using Kind = HoldEvent::Kind;
  switch (event.kind) {
    case Kind::PauseKey:
      // The key ends a pause of any reason, a wait for a pad included.
      if (state.pause != Pause::None) return goOn(state);
      state.pause = Pause::Player;
      return state;
    case Kind::Resume:
      return goOn(state);
    case Kind::MenuOpened:
    case Kind::MenuClosed:
      state.menuOpen = event.kind == Kind::MenuOpened;
      return state;
    case Kind::Hidden:
    case Kind::Shown:
      state.hidden = event.kind == Kind::Hidden;
      return state;
    case Kind::FocusLost:
    case Kind::FocusGained:
      state.unfocused = event.kind == Kind::FocusLost;
      return state;
    case Kind::PauseWhenUnfocused:
      state.pauseWhenUnfocused = event.on;
      return state;
    case Kind::PadRemoved:
      return padRemoved(state, event);
    case Kind::PadAdded:
      // Plugging in does not resume by itself: PadBack holds the clock until a button is pressed.
      if (state.pause == Pause::PadGone) state.pause = Pause::PadBack;
      return state;
    case Kind::PadButton:
      return state.pause == Pause::PadBack ? goOn(state) : state;
    case Kind::Left:
      // Paused already, or in the menu, nothing more holds: the menu waits by itself.
      if (state.pause == Pause::None && !state.menuOpen) state.pause = Pause::Away;
      return state;
    case Kind::FrameAdvance:
      // A step exists only within a pause. It lets the clock run until Presented clears it, and
      // the pause then holds again.
      if (state.pause != Pause::None) state.stepping = true;
      return state;
    case Kind::Presented:
      state.stepping = false;
      return state;
  }
  return state;
}

bool clockStands(const HoldState& state) {
  // A step lifts only the pause: an open menu, a hidden window or lost focus that pauses still
  // stops the clock.
  return state.menuOpen || state.hidden || (state.unfocused && state.pauseWhenUnfocused) ||
         (state.pause != Pause::None && !state.stepping);
}

// The clock runs during a single step, but the sound stays silent.
bool soundSilent(const HoldState& state) { return clockStands(state) || state.stepping; }

std::string holdMessage(const HoldState& state) {
  switch (state.pause) {
    case Pause::PadGone:
      return "Gamepad unplugged: plug it in again";
    case Pause::PadBack:
      return "Gamepad ready: press a button to play on";
    case Pause::None:
    case Pause::Player:
    case Pause::Away:
      return {};
  }
  return {};
}

}  // namespace vexar::port
