#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/flow/game_state.h"

namespace vexar {

// One field of the game state record by its name, as scripts, dumps and state hashes read it. Every
// field but lastKey is a whole number; lastKey is the key text read in the current frame.
struct StateField {
  std::string_view name;
  int64_t (*number)(const GameState& state) = nullptr;           // null for lastKey
  const std::string& (*text)(const GameState& state) = nullptr;  // lastKey only

  bool isText() const { return text != nullptr; }
};

// Every GameState field, in the record's order. Conditions, state dumps and the state hash all
// read the record through this one table, so a field added to GameState must be added here (the
// app tests hold the list).
std::span<const StateField> stateFields();

// The field of that name, or null.
const StateField* findStateField(std::string_view name);

}  // namespace vexar
