/*
 * Builds a constant table that pairs the name of a game state field with a function that reads it,
 * and hands the table out whole or one row by name. A row has either a number reader or a text
 * reader and null for the other, so a caller must test which one is set. The rows never change and
 * last as long as the program, so the span and pointers given out stay valid.
 */
#include "app/state_fields.h"

#include <array>

namespace vexar::app {

namespace {

// Name and member come from one token, so a misspelt or renamed field fails to compile. The cast
// gives numbers of different types one reader signature; a bool would read as 0 or 1.
#define VEXAR_NUMBER_FIELD(field_name)                                                 \
  StateField {                                                                         \
    #field_name, [](const GameState& state) { return static_cast<int64_t>(state.field_name); }, \
        nullptr                                                                        \
  }

constexpr std::array kFields = {
    VEXAR_NUMBER_FIELD(soundEffectsOn),
    VEXAR_NUMBER_FIELD(gameSpeed),
    VEXAR_NUMBER_FIELD(menuCursorRow),
    VEXAR_NUMBER_FIELD(score),
    VEXAR_NUMBER_FIELD(lives),
    VEXAR_NUMBER_FIELD(sector),
    VEXAR_NUMBER_FIELD(room),
    VEXAR_NUMBER_FIELD(outcome),
    VEXAR_NUMBER_FIELD(quitToMenu),
    VEXAR_NUMBER_FIELD(power),
    VEXAR_NUMBER_FIELD(powerMark),
    VEXAR_NUMBER_FIELD(diskCodes),
    VEXAR_NUMBER_FIELD(diskInRoom),
    VEXAR_NUMBER_FIELD(secondDiskInRoom),
    VEXAR_NUMBER_FIELD(heroX),
    VEXAR_NUMBER_FIELD(heroY),
    VEXAR_NUMBER_FIELD(heroFloorY),
    VEXAR_NUMBER_FIELD(walkingLeft),
    VEXAR_NUMBER_FIELD(walkingRight),
    VEXAR_NUMBER_FIELD(stepLeftPending),
    VEXAR_NUMBER_FIELD(stepRightPending),
    VEXAR_NUMBER_FIELD(jumpRequested),
    VEXAR_NUMBER_FIELD(jumpDx),
    VEXAR_NUMBER_FIELD(jumpStop),
    StateField{"lastKey", nullptr,
               [](const GameState& state) -> const std::string& { return state.lastKey; }},
    VEXAR_NUMBER_FIELD(bugX),
    VEXAR_NUMBER_FIELD(bugY),
    VEXAR_NUMBER_FIELD(bugStep),
    VEXAR_NUMBER_FIELD(bugLeft),
    VEXAR_NUMBER_FIELD(bugRight),
    VEXAR_NUMBER_FIELD(secondBugX),
    VEXAR_NUMBER_FIELD(secondBugStep),
    VEXAR_NUMBER_FIELD(bugTurn),
    VEXAR_NUMBER_FIELD(targetX),
    VEXAR_NUMBER_FIELD(targetY),
    VEXAR_NUMBER_FIELD(dropPending),
    VEXAR_NUMBER_FIELD(fallPending),
};

#undef VEXAR_NUMBER_FIELD

}  // namespace

std::span<const StateField> stateFields() { return kFields; }

// The match is exact and case-sensitive: "score" finds its row, while "Score" or an empty name
// gives null.
const StateField* findStateField(std::string_view name) {
  for (const StateField& field : kFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

}  // namespace vexar::app
