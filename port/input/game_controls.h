#pragma once

// What the game is given for a host key or a pad button: always a PC key, put into the
// keyboard buffer like a key typed on the PC, with the PC's repeat while it is held. These are
// pure decisions; the backends hold the devices and type the keys.

#include <optional>
#include <string>
#include <vector>

#include "port/input/bindings.h"
#include "port/input/control_context.h"
#include "port/input/pad_buttons.h"

namespace vexar::port::input {

// The controls of a run: the player's bindings and the [controls] values.
struct ControlsConfig {
  static constexpr int kDefaultDeadZone_percent = 25;
  static constexpr int kMinDeadZone_percent = 5;
  static constexpr int kMaxDeadZone_percent = 90;

  Bindings bindings;
  bool cursorWalk = true;                           // cursor Left / Right in play also walk
  int deadZone_percent = kDefaultDeadZone_percent;  // of the stick's travel
};

// --- The keyboard ---

// The PC key a bound host key types in `context` instead of its own: nothing when it is not
// bound there (it then types what it always typed).
std::optional<pc::PcKey> boundGameKey(const ControlsConfig& config, KeyCode code,
                                      ControlContext context);

// A key without a character, as the game is given it: in play, with cursor_walk on, cursor
// Left and Right type the walk keys O and P (play reads no cursor key, and a new player tries
// those first); everywhere else, and for every other key, `key` itself.
pc::PcKey withCursorWalk(const ControlsConfig& config, const pc::PcKey& key,
                         ControlContext context);

// --- The pad ---

// The PC key a pad button types in `context`, or nothing:
//   waiting for Enter (credits, information pages): every button but Start and Guide is Enter;
//   the options menu: D-pad up / down the cursor keys, A Enter, B ESC;
//   play: D-pad left / right the walk keys, the shoulders the step keys, A SPACE, B and Back ESC.
// A bound button types its action's key where the game reads that action, in place of the
// default. Start is never a game key (it opens the port menu).
// The pad's own buttons for `action` where the game reads it (in play, or in the options menu),
// without bindings: D-pad left for Walk left, A for Jump and Enter.
std::vector<PadButton> defaultPadButtons(GameAction action);

std::optional<pc::PcKey> padGameKey(const ControlsConfig& config, PadButton button,
                                      ControlContext context);

// The same for a host whose frontend has the menu and no port menu of its own (the libretro
// core): Start is Enter wherever the game reads Enter (the credits, the information pages, the
// options menu), as a player presses Start to get going, and nothing in play.
std::optional<pc::PcKey> padGameKeyWithoutPortMenu(const ControlsConfig& config, PadButton button,
                                                     ControlContext context);

}  // namespace vexar::port::input
