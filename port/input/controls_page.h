#pragma once

// The port menu's Controls page: every game action with the keys and buttons bound to it, the
// cursor keys' walking and the stick's dead zone. Choosing an action waits for the next key (or
// button) and binds it; the page says why when it cannot (a port key, a key of the game's own, a
// key bound to another action already), and each change is saved at once and takes effect at
// once (the run's ControlsConfig is changed in place).
//
//   Walk right       P  Right D         Choose, then press D: "D bound to Walk right"
//   Jump (pad)       A                  Choose, then press X on the pad
//
// While it waits, the backend hands it every key-down and pad button first (takeKey,
// takeButton). ESC (or the pad's Start) gives up; Backspace clears what the action has bound:
// its own keys stay.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/pc/result.h"
#include "port/input/game_controls.h"
#include "port/input/host_keys.h"
#include "port/menu/port_menu.h"

namespace vexar::port::input {

struct ControlsPageHooks {
  // Saves one [controls] value as the settings file spells it: a binding ("pad_jump", its names
  // as saved) or a value ("cursor_walk" = "false", "dead_zone" = "30"). A failure is what went
  // wrong, to show in the menu's status line.
  std::function<Result<void>(const std::string& name, const std::vector<std::string>& names)>
      saveBinding;
  std::function<Result<void>(const std::string& name, const std::string& value)> saveValue;
  // The pads connected now, by name (shown at the top of the page).
  std::function<std::vector<std::string>()> padNames;
};

class ControlsPage {
 public:
  static constexpr int kLabelColumns = 17;  // the action's label; the keys follow

  // Fills the menu's Controls page. `config` and `names` outlive the page; the menu too.
  ControlsPage(PortMenu& menu, ControlsConfig& config, const KeyNames& names,
               ControlsPageHooks hooks);
  ControlsPage(const ControlsPage&) = delete;
  ControlsPage& operator=(const ControlsPage&) = delete;

  // Whether the page waits for a key (or a button) to bind.
  bool waitingForKey() const;
  bool waitingForButton() const;

  // A host key went down while the menu is open: true when the page took it (it was waiting).
  // `isEscape` / `isBackspace` say whether the key is ESC or Backspace.
  bool takeKey(const HostKey& key, bool isEscape, bool isBackspace);
  // A pad button went down while the menu is open: true when the page took it.
  bool takeButton(PadButton button);

  // Draws the entries again from the bindings (a pad came or went).
  void refresh();

 private:
  enum class Waiting { Nothing, Key, Button };

  void build();
  // The Keys help page says whether the cursor keys walk, and under each line of the game's
  // keys which keys and pad buttons are bound to its actions.
  void showControlsInHelp();
  void startWaiting(GameAction action, Waiting what);
  bool stillOnPage() const;
  void finish(const std::string& status);
  void saveBinding(const std::string& name, const std::vector<std::string>& names,
                   const std::string& done);
  void saveValue(const std::string& name, const std::string& value);
  std::string keysText(GameAction action) const;
  std::string buttonsText(GameAction action) const;

  PortMenu& menu_;
  ControlsConfig& config_;
  const KeyNames& names_;
  ControlsPageHooks hooks_;
  Waiting waiting_ = Waiting::Nothing;
  GameAction action_ = GameAction::WalkRight;
};

}  // namespace vexar::port::input
