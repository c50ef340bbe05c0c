#pragma once

// The game's actions: every key the game reads, with the name [controls] gives it, the PC key it
// types and where the game reads it. A binding adds host keys or pad buttons to an action; the
// action's own PC key always works as well, whatever is bound.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/pc/pc_key.h"

namespace vexar::port::input {

enum class GameAction {
  WalkRight,
  WalkLeft,
  StepRight,
  StepLeft,
  Jump,
  Escape,
  Enter,
  CursorUp,
  CursorDown,
  SoundEffects,  // E in the options menu
  Speed,         // S
  GameInfo,      // I
  Play,          // P
  PointerUp,     // 8
  PointerDown,   // 2
};

// Where the game reads an action's key: in play (the sector loops), in the front end (the
// credits, the options menu, the information pages), or in both (ESC).
enum class ActionScope { Play, FrontEnd, Both };

struct ActionInfo {
  GameAction action;
  std::string_view name;   // in [controls]: "walk_right"; its pad buttons are "pad_walk_right"
  std::string_view label;  // in the menu: "Walk right"
  pc::PcKey key;           // what the game reads: "p", "\r", code 0 + 72
  ActionScope scope;
  // The host keys that type it without any binding, as SDL names them ("P", "Space"): the
  // game's own keys, which can never be bound to anything else.
  std::span<const std::string_view> ownKeys;
};

inline constexpr std::size_t kActionCount = 15;

// Every action, in the order the menu shows them (and of the enum).
std::span<const ActionInfo> gameActions();
const ActionInfo& actionInfo(GameAction action);
std::optional<GameAction> findAction(std::string_view name);
// "walk_right, walk_left, ...": for messages.
std::string actionNameList();

}  // namespace vexar::port::input
