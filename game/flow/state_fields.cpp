/*
 * Pairs the name of each game state field with a function that reads it, so callers can list the
 * fields or look one up by text. Numeric rows use an instance of the read template, and lastKey
 * has its own text reader. The table holds no values: a reader is given the state to look at, so
 * one table serves any GameState.
 */
#include "game/flow/state_fields.h"

#include <array>

namespace vexar {

namespace {

// Reads one numeric field; `field` is a pointer to a member of GameState.
template <auto field>
int64_t read(const GameState& state) {
  // The explicit cast is needed for Sector and Outcome, which as scoped enums don't convert by
  // themselves: Sector::Two reads as 2.
  return static_cast<int64_t>(state.*field);
}

// Returns a reference to the state's own string, so it shows later changes and must not outlive
// the state.
const std::string& readLastKey(const GameState& state) { return state.lastKey; }

// The array's size is deduced from its rows. In a row, the second value is the number reader and
// the third the text reader; lastKey passes nullptr for the second, so callers must check isText()
// before calling number.
constexpr std::array kFields = {
    StateField{"soundEffectsOn", &read<&GameState::soundEffectsOn>},
    StateField{"gameSpeed", &read<&GameState::gameSpeed>},
    StateField{"menuCursorRow", &read<&GameState::menuCursorRow>},
    StateField{"score", &read<&GameState::score>},
    StateField{"lives", &read<&GameState::lives>},
    StateField{"sector", &read<&GameState::sector>},
    StateField{"room", &read<&GameState::room>},
    StateField{"outcome", &read<&GameState::outcome>},
    StateField{"quitToMenu", &read<&GameState::quitToMenu>},
    StateField{"power", &read<&GameState::power>},
    StateField{"powerMark", &read<&GameState::powerMark>},
    StateField{"diskCodes", &read<&GameState::diskCodes>},
    StateField{"diskInRoom", &read<&GameState::diskInRoom>},
    StateField{"secondDiskInRoom", &read<&GameState::secondDiskInRoom>},
    StateField{"heroX", &read<&GameState::heroX>},
    StateField{"heroY", &read<&GameState::heroY>},
    StateField{"heroFloorY", &read<&GameState::heroFloorY>},
    StateField{"walkingLeft", &read<&GameState::walkingLeft>},
    StateField{"walkingRight", &read<&GameState::walkingRight>},
    StateField{"stepLeftPending", &read<&GameState::stepLeftPending>},
    StateField{"stepRightPending", &read<&GameState::stepRightPending>},
    StateField{"jumpRequested", &read<&GameState::jumpRequested>},
    StateField{"jumpDx", &read<&GameState::jumpDx>},
    StateField{"jumpStop", &read<&GameState::jumpStop>},
    StateField{"lastKey", nullptr, &readLastKey},
    StateField{"bugX", &read<&GameState::bugX>},
    StateField{"bugY", &read<&GameState::bugY>},
    StateField{"bugStep", &read<&GameState::bugStep>},
    StateField{"bugLeft", &read<&GameState::bugLeft>},
    StateField{"bugRight", &read<&GameState::bugRight>},
    StateField{"secondBugX", &read<&GameState::secondBugX>},
    StateField{"secondBugStep", &read<&GameState::secondBugStep>},
    StateField{"bugTurn", &read<&GameState::bugTurn>},
    StateField{"targetX", &read<&GameState::targetX>},
    StateField{"targetY", &read<&GameState::targetY>},
    StateField{"dropPending", &read<&GameState::dropPending>},
    StateField{"fallPending", &read<&GameState::fallPending>},
};

}  // namespace

std::span<const StateField> stateFields() { return kFields; }

// Linear search with an exact, case-sensitive match: "heroX" is found, "herox" is not. The pointer
// leads into the constant table, so it stays valid for the whole run and the caller must not free
// it.
const StateField* findStateField(std::string_view name) {
  for (const StateField& field : kFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

}  // namespace vexar
