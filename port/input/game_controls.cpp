/*
 * Decides which PC key a host key or pad button types in a given context. A press is first turned
 * into a GameAction, by the player's bindings or the built-in pad layout, and the action's table
 * row then gives the key. For the pad, bindings are asked before the layout. No state is kept
 * between calls, so the caller must pass the current context each time.
 */
#include "port/input/game_controls.h"

#include <algorithm>

#include "game/pc/keyboard.h"

namespace vexar::port::input {

namespace {

namespace keys = pc::keys;

pc::PcKey keyOf(GameAction action) { return actionInfo(action).key; }

// The context is chosen first because one button can stand for several actions: A is Enter in the
// menu but Jump in play.
std::optional<GameAction> defaultPadAction(PadButton button, ControlContext context) {
  switch (context) {
    case ControlContext::WaitsForEnter:
      return isPortButton(button) ? std::nullopt : std::optional(GameAction::Enter);
    case ControlContext::Menu:
      switch (button) {
        case PadButton::DPadUp:
          return GameAction::CursorUp;
        case PadButton::DPadDown:
          return GameAction::CursorDown;
        case PadButton::A:
          return GameAction::Enter;
        case PadButton::B:
          return GameAction::Escape;
        default:
          return std::nullopt;
      }
    case ControlContext::Play:
      switch (button) {
        case PadButton::DPadLeft:
          return GameAction::WalkLeft;
        case PadButton::DPadRight:
          return GameAction::WalkRight;
        case PadButton::LeftShoulder:
          return GameAction::StepLeft;
        case PadButton::RightShoulder:
          return GameAction::StepRight;
        case PadButton::A:
          return GameAction::Jump;
        case PadButton::B:
        // Back is Escape in play only; in the options menu it falls to the default and types
        // nothing.
        case PadButton::Back:
          return GameAction::Escape;
        default:
          return std::nullopt;
      }
  }
  return std::nullopt;
}

}  // namespace

std::optional<pc::PcKey> boundGameKey(const ControlsConfig& config, KeyCode code,
                                      ControlContext context) {
  if (const std::optional<GameAction> action = config.bindings.actionOfKey(code, context)) {
    return keyOf(*action);
  }
  return std::nullopt;
}

pc::PcKey withCursorWalk(const ControlsConfig& config, const pc::PcKey& key,
                         ControlContext context) {
  // Going through the walk actions keeps the arrows on the same keys as the table: in play cursor
  // Left becomes "o" and Right "p", while Up and Down pass unchanged.
  if (!config.cursorWalk || context != ControlContext::Play) return key;
  if (key == keys::kCursorLeft) return keyOf(GameAction::WalkLeft);
  if (key == keys::kCursorRight) return keyOf(GameAction::WalkRight);
  return key;
}

std::vector<PadButton> defaultPadButtons(GameAction action) {
  std::vector<PadButton> buttons;
  for (const PadButton button : padButtons()) {
    // WaitsForEnter is left out because nearly every button is Enter there, which would list them
    // all for Enter. B is Escape in both contexts tried, so the search keeps it from being listed
    // twice.
    for (const ControlContext context : {ControlContext::Play, ControlContext::Menu}) {
      if (defaultPadAction(button, context) == action &&
          std::find(buttons.begin(), buttons.end(), button) == buttons.end()) {
        buttons.push_back(button);
      }
    }
  }
  return buttons;
}

std::optional<pc::PcKey> padGameKey(const ControlsConfig& config, PadButton button,
                                      ControlContext context) {
  // Tested before the bindings, so a port button types nothing even if one were bound.
  if (isPortButton(button)) return std::nullopt;
  // Every button is Enter where the game waits for Enter alone: any button goes on.
  if (context != ControlContext::WaitsForEnter) {
    // With no binding for this context the default still holds: A bound to Step left types "q" in
    // play and remains Enter in the menu.
    if (const std::optional<GameAction> bound = config.bindings.actionOfButton(button, context)) {
      return keyOf(*bound);
    }
  }
  if (const std::optional<GameAction> action = defaultPadAction(button, context)) {
    return keyOf(*action);
  }
  return std::nullopt;
}

std::optional<pc::PcKey> padGameKeyWithoutPortMenu(const ControlsConfig& config, PadButton button,
                                                     ControlContext context) {
  // Start has to be handled before padGameKey, which drops it as a port button.
  if (button == PadButton::Start) {
    if (context == ControlContext::Play) return std::nullopt;
    return keyOf(GameAction::Enter);
  }
  return padGameKey(config, button, context);
}

}  // namespace vexar::port::input
