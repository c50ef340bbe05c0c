#pragma once

// What holds the game's clock: one state and one function from a state and an event to the
// next state. Every host asks it (the window, the page, the libretro core) through the pacer,
// which holds the game at its checkpoint while the clock stands. Several things may hold at
// once (the menu opened over a pause, a page hidden while its menu is open): the clock goes on
// when none does.

#include <string>

namespace vexar::port {

// Why the player's game is paused, if it is.
enum class Pause {
  None,
  Player,   // the player's Pause (the key, a button)
  PadGone,  // a pad was pulled out in play: waiting for one to come back
  PadBack,  // a pad is back (or another one is left): its first button goes on
  Away,     // the page was left (hidden, or its focus lost): the player's gesture goes on
};

struct HoldState {
  Pause pause = Pause::None;
  bool menuOpen = false;   // the port's menu is over the game
  bool hidden = false;     // the page is hidden, the window minimised
  bool unfocused = false;  // the window lost the focus (it holds only with the setting below)
  bool pauseWhenUnfocused = false;  // the setting pause_when_unfocused
  // A frame advance: paused, the game runs on to its next present, and is paused again there.
  bool stepping = false;

  bool operator==(const HoldState&) const = default;
};

struct HoldEvent {
  enum class Kind {
    PauseKey,  // the player's Pause: pauses, or goes on from any pause (a pad's wait too)
    Resume,    // the player goes on from a pause (the page: a key, a click or a tap over it)
    MenuOpened,
    MenuClosed,
    Hidden,  // the page hidden, the window minimised
    Shown,
    FocusLost,
    FocusGained,
    PauseWhenUnfocused,  // the setting changed to `on`
    PadRemoved,          // `padsLeft` remain; `inPlay`: the game is being played (not its menus)
    PadAdded,
    PadButton,     // a button of a pad went down
    Left,          // the page was left (hidden, the focus lost): it waits for the player
    FrameAdvance,  // while paused: run to the next present
    Presented,     // the pacer presented a picture
  };
  Kind kind = Kind::PauseKey;
  int padsLeft = 0;
  bool inPlay = false;
  bool on = false;
};

// The state after `event`.
HoldState nextHold(HoldState state, const HoldEvent& event);

// What follows from a state.
// The game stands at its checkpoint: no operation runs, game time does not move.
bool clockStands(const HoldState& state);
// The sound is silence (also while a frame advance runs: a step is not heard).
bool soundSilent(const HoldState& state);
// The player is told the game is paused ("Paused" over the picture, the window's title).
inline bool showsPaused(const HoldState& state) { return state.pause != Pause::None; }
// The host's keys are typed into the game: never while paused (a step aside); other holds keep
// a key that came before them for when the game goes on.
inline bool typesKeys(const HoldState& state) {
  return state.pause == Pause::None || state.stepping;
}
// The game is held because the player looked away: the window hidden, or unfocused with
// pause_when_unfocused. A host shows "Paused" for it, as for the player's own Pause.
inline bool holdsWhileAway(const HoldState& state) {
  return state.hidden || (state.unfocused && state.pauseWhenUnfocused);
}
// A pad's button is the hold's, never a key of the game's: the game waits for a pad.
inline bool waitsForPad(const HoldState& state) {
  return state.pause == Pause::PadGone || state.pause == Pause::PadBack;
}
// What the player is told the game waits for ("" for nothing beyond Pause).
std::string holdMessage(const HoldState& state);

}  // namespace vexar::port
