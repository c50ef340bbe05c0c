#pragma once

// The player's bindings: for each game action, host keys and pad buttons that type its key as
// well as its own. The rules, the same for the settings file and the menu:
//   - a port key (F1, F5, F8, F9, F11, F12, Pause) and the pad's Start and Guide are never bound;
//   - a key of the game's own (P, SPACE, ESC, 8...) is never bound to anything, so it always does
//     what it did, and "unbinding" one is not possible;
//   - one key or button on two actions is a conflict, and refused.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/pc/result.h"
#include "port/input/control_context.h"
#include "port/input/game_actions.h"
#include "port/input/host_keys.h"
#include "port/input/pad_buttons.h"

namespace vexar::port::input {

// One entry of [controls] as the settings file holds it: "walk_right" with host key names, or
// "pad_walk_right" with button names. `where` says where it was read ("vexar.toml:12"), for
// warnings.
struct BindingEntry {
  std::string name;
  std::vector<std::string> keys;
  std::string where;

  bool operator==(const BindingEntry&) const = default;
};

inline constexpr std::string_view kPadPrefix = "pad_";

class Bindings {
 public:
  Bindings();

  const std::vector<HostKey>& keys(GameAction action) const { return slot(action).keys; }
  const std::vector<PadButton>& buttons(GameAction action) const { return slot(action).buttons; }
  bool empty() const;

  // The action a bound host key or button types in `context`: nothing when it is bound to none,
  // or to an action the game does not read there.
  std::optional<GameAction> actionOfKey(KeyCode code, ControlContext context) const;
  std::optional<GameAction> actionOfButton(PadButton button, ControlContext context) const;

  // Binds one more key or button to `action`, or says why not (and changes nothing).
  Result<void> bindKey(GameAction action, const HostKey& key, const KeyNames& names);
  Result<void> bindButton(GameAction action, PadButton button);
  // The action's bound keys, or buttons, are gone; its own keys stay.
  void clearKeys(GameAction action) { slot(action).keys.clear(); }
  void clearButtons(GameAction action) { slot(action).buttons.clear(); }

  // The [controls] entries of these bindings, names as saved: "walk_right" for an action's
  // keys, "pad_walk_right" for its buttons (none for an action with nothing bound).
  static std::string keysEntryName(GameAction action);
  static std::string buttonsEntryName(GameAction action);
  std::vector<std::string> keyNames(GameAction action) const;
  std::vector<std::string> buttonNames(GameAction action) const;

 private:
  struct Slot {
    std::vector<HostKey> keys;
    std::vector<PadButton> buttons;
  };
  const Slot& slot(GameAction action) const;
  Slot& slot(GameAction action);

  std::array<Slot, kActionCount> slots_;
};

// Which action of the game owns a host key as its own (P: walk right), if any.
std::optional<GameAction> ownerOfOwnKey(KeyCode code, const KeyNames& names);

struct ReadBindings {
  Bindings bindings;
  // One line for each name that was not taken, "vexar.toml:12: controls.jump: F1 is a port
  // key and cannot be bound; ignored", in the entries' order.
  std::vector<std::string> warnings;
};

// Reads [controls] entries (cursor_walk and the other values are the settings' own, not these).
ReadBindings readBindings(std::span<const BindingEntry> entries, const KeyNames& names);

}  // namespace vexar::port::input
