#pragma once

#include <string>

#include "game/flow/game.h"

namespace vexar::script {

// The game's state as a JSON object: every GameState field by its name (lastKey as a string,
// every byte outside printable ASCII as \u00XX), then "time" (seconds of game time, 6
// decimals), "frame" (play-loop passes begun), "scene" and "hash" (the state hash of capsules,
// port/session/state_hash.h). One field a line, in the record's order, so that two dumps
// compare with diff.
std::string dumpStateJson(const Game& game);

// A text as a JSON string literal, in quotes.
std::string jsonString(const std::string& text);

}  // namespace vexar::script
