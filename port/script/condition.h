#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/flow/game.h"
#include "game/pc/result.h"
#include "port/script/state_fields.h"
#include "port/script/tokens.h"
#include "port/session/state_hash.h"

namespace vexar::script {

enum class CompareOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// `NAME OP VALUE` of `until` and `expect`: NAME is a GameState field, `time` (seconds of game
// time), `frame` (play-loop passes begun), `hash` (the state hash, 16 hex digits) or `scene`.
struct Condition {
  enum class Subject { Field, Time, Frame, Hash, Scene };

  Subject subject = Subject::Field;
  const StateField* field = nullptr;  // Subject::Field
  std::string name;                   // as written
  CompareOp op = CompareOp::Equal;
  std::string opText;     // as written
  int64_t number = 0;     // a field's or frame's value; time in nanoseconds
  uint64_t hash = 0;      // Subject::Hash
  std::string text;       // lastKey's text, or the scene name
  std::string valueText;  // the value as messages show it
};

// Parses the three tokens NAME OP VALUE; a failure says what is wrong with them.
Result<Condition> parseCondition(std::span<const Token> tokens);

struct ConditionCheck {
  bool holds = false;
  std::string actual;  // the current value of NAME, as messages show it
};

// `hasher`, when given, computes `hash` for this game (session::StateHasher: the framebuffer is
// hashed again only when it may have changed).
ConditionCheck checkCondition(const Condition& condition, const Game& game,
                              session::StateHasher* hasher = nullptr);

// "heroX = 310": the condition as written, for messages.
std::string describeCondition(const Condition& condition);

// The scene the game is in now, by its script name.
std::string currentSceneName(const Game& game);

}  // namespace vexar::script
