/*
 * Keeps one constant table with a row per action and answers lookups from it: by enum value, by
 * settings name, or as a whole span. The key constants and the arrays of key names exist to fill
 * its rows. The table lives until the program ends, so the references and spans handed out can be
 * kept.
 */
#include "port/input/game_actions.h"

#include <array>

#include "game/pc/keyboard.h"
#include "game/pc/platform_error.h"

namespace vexar::port::input {

namespace {

namespace keys = pc::keys;

// The game's letters are read in either case; it is given them in lower case.
constexpr pc::PcKey kP{"p"};
constexpr pc::PcKey kO{"o"};
constexpr pc::PcKey kW{"w"};
constexpr pc::PcKey kQ{"q"};
constexpr pc::PcKey kE{"e"};
constexpr pc::PcKey kS{"s"};
constexpr pc::PcKey kI{"i"};
// The digits are ordinary character keys, so PointerUp and CursorUp stay two actions with
// different PC keys.
constexpr pc::PcKey k8{"8"};
constexpr pc::PcKey k2{"2"};

// ActionInfo::ownKeys is a span and only points at its names, so they need arrays that outlive the
// table. None may be empty, and the first name counts: the Controls page shows that one, "Return"
// rather than "Keypad Enter".
constexpr std::string_view kOwnP[] = {"P"};
constexpr std::string_view kOwnO[] = {"O"};
constexpr std::string_view kOwnW[] = {"W"};
constexpr std::string_view kOwnQ[] = {"Q"};
constexpr std::string_view kOwnSpace[] = {"Space"};
constexpr std::string_view kOwnEscape[] = {"Escape"};
constexpr std::string_view kOwnEnter[] = {"Return", "Keypad Enter"};
constexpr std::string_view kOwnUp[] = {"Up"};
constexpr std::string_view kOwnDown[] = {"Down"};
constexpr std::string_view kOwnE[] = {"E"};
constexpr std::string_view kOwnS[] = {"S"};
constexpr std::string_view kOwnI[] = {"I"};
constexpr std::string_view kOwn8[] = {"8", "Keypad 8"};
constexpr std::string_view kOwn2[] = {"2", "Keypad 2"};

const std::array<ActionInfo, kActionCount>& table() {
  using enum GameAction;
  // P and kOwnP serve two rows, WalkRight in play and Play in the front end; their scopes never
  // overlap, so the context decides which is meant. A new action needs its enum value, its row at
  // the same position and a larger kActionCount.
  static const std::array<ActionInfo, kActionCount> actions = {{
      {WalkRight, "walk_right", "Walk right", kP, ActionScope::Play, kOwnP},
      {WalkLeft, "walk_left", "Walk left", kO, ActionScope::Play, kOwnO},
      {StepRight, "step_right", "Step right", kW, ActionScope::Play, kOwnW},
      {StepLeft, "step_left", "Step left", kQ, ActionScope::Play, kOwnQ},
      {Jump, "jump", "Jump", keys::kSpace, ActionScope::Play, kOwnSpace},
      {Escape, "escape", "ESC", keys::kEscape, ActionScope::Both, kOwnEscape},
      {Enter, "enter", "Enter", keys::kEnter, ActionScope::FrontEnd, kOwnEnter},
      {CursorUp, "cursor_up", "Cursor up", keys::kCursorUp, ActionScope::FrontEnd, kOwnUp},
      {CursorDown, "cursor_down", "Cursor down", keys::kCursorDown, ActionScope::FrontEnd,
       kOwnDown},
      {SoundEffects, "sound_effects", "Sound effects", kE, ActionScope::FrontEnd, kOwnE},
      {Speed, "speed", "Speed", kS, ActionScope::FrontEnd, kOwnS},
      {GameInfo, "game_info", "Game info", kI, ActionScope::FrontEnd, kOwnI},
      {Play, "play", "Play", kP, ActionScope::FrontEnd, kOwnP},
      {PointerUp, "pointer_up", "Pointer up (8)", k8, ActionScope::FrontEnd, kOwn8},
      {PointerDown, "pointer_down", "Pointer down (2)", k2, ActionScope::FrontEnd, kOwn2},
  }};
  return actions;
}

}  // namespace

std::span<const ActionInfo> gameActions() { return table(); }

const ActionInfo& actionInfo(GameAction action) {
  // A negative value turns into a huge index, so the size test stops it before the table is read.
  // The comparison then catches a misplaced row, which would otherwise give another action's key.
  const auto index = static_cast<std::size_t>(action);
  // The table is in the enum's order.
  if (index < table().size() && table()[index].action == action) return table()[index];
  throw pc::PlatformError("actionInfo: no such action " + std::to_string(static_cast<int>(action)));
}

// The match is exact, case included: "jump" is found, "Jump" is not.
std::optional<GameAction> findAction(std::string_view name) {
  for (const ActionInfo& info : table()) {
    if (info.name == name) return info.action;
  }
  return std::nullopt;
}

std::string actionNameList() {
  std::string list;
  for (const ActionInfo& info : table()) {
    if (!list.empty()) list += ", ";
    list += info.name;
  }
  return list;
}

}  // namespace vexar::port::input
