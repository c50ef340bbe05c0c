/*
 * Turns the three tokens of a script's condition into a typed Condition, and later weighs that
 * condition against a game. Parsing settles everything that can be wrong with the wording, so
 * checking only has to fetch the actual value and compare. The subject, and for a state field its
 * type, decides whether the wanted value sits in number, hash or text; both halves must agree on
 * that choice. The spellings kept beside it serve the messages.
 */
#include "port/script/condition.h"

#include <array>
#include <string_view>
#include <utility>

#include "game/flow/scene.h"
#include "port/script/quoted_text.h"
#include "port/session/state_hash.h"

namespace vexar::script {

namespace {

// Matched against the whole token, so "<" cannot be taken for the start of "<=" and the order here
// is free.
constexpr std::array<std::pair<std::string_view, CompareOp>, 6> kOps = {{
    {"=", CompareOp::Equal},
    {"!=", CompareOp::NotEqual},
    {"<", CompareOp::Less},
    {"<=", CompareOp::LessOrEqual},
    {">", CompareOp::Greater},
    {">=", CompareOp::GreaterOrEqual},
}};

// The names a scene condition may compare with; "exit" is what a dump shows once the game ended.
constexpr std::array<std::string_view, 10> kSceneNames = {
    "credits", "menu",    "gameInfo", "newGame", "sector1",
    "sector2", "sector3", "gameOver", "ending",  "exit"};

// T is deduced from both sides, so values of different types do not compile instead of being
// converted unnoticed.
template <typename T>
bool compare(const T& actual, CompareOp op, const T& wanted) {
  switch (op) {
    case CompareOp::Equal:
      return actual == wanted;
    case CompareOp::NotEqual:
      return actual != wanted;
    case CompareOp::Less:
      return actual < wanted;
    case CompareOp::LessOrEqual:
      return actual <= wanted;
    case CompareOp::Greater:
      return actual > wanted;
    case CompareOp::GreaterOrEqual:
      return actual >= wanted;
  }
  // Reached only by a value outside the six enumerators.
  return false;
}

bool isEquality(CompareOp op) { return op == CompareOp::Equal || op == CompareOp::NotEqual; }

}  // namespace

Result<Condition> parseCondition(std::span<const Token> tokens) {
  // Tested first, because the code below indexes tokens 0 to 2.
  if (tokens.size() != 3) {
    return Failure{"a condition is NAME OP VALUE, separated by blanks (like heroX = 310)"};
  }
  Condition condition;
  condition.name = tokens[0].text;
  if (tokens[0].quoted) {
    return Failure{"a condition starts with a name, not a quoted text"};
  }
  // The four fixed names are tried first, so a state field spelled like one of them could not be
  // reached. For any other name the field is looked up, and the tests further down take a non-null
  // field to mean such a name.
  if (condition.name == "time") {
    condition.subject = Condition::Subject::Time;
  } else if (condition.name == "frame") {
    condition.subject = Condition::Subject::Frame;
  } else if (condition.name == "hash") {
    condition.subject = Condition::Subject::Hash;
  } else if (condition.name == "scene") {
    condition.subject = Condition::Subject::Scene;
  } else if ((condition.field = findStateField(condition.name)) == nullptr) {
    return Failure{"unknown name '" + condition.name +
                   "' (a GameState field, time, frame, hash or scene)"};
  }

  const Token& op = tokens[1];
  bool knownOp = false;
  for (const auto& [spelling, value] : kOps) {
    // A quoted operator matches nothing and is refused as unknown.
    if (!op.quoted && op.text == spelling) {
      condition.op = value;
      knownOp = true;
    }
  }
  if (!knownOp) {
    return Failure{"unknown operator '" + op.text + "' (one of = != < <= > >=)"};
  }
  condition.opText = op.text;

  const Token& value = tokens[2];
  // Scenes, hashes and text fields have no useful order, so `hash < ...` is refused here, before
  // its value is even read.
  const bool textValued = condition.subject == Condition::Subject::Scene ||
                          condition.subject == Condition::Subject::Hash ||
                          (condition.field != nullptr && condition.field->isText());
  if (textValued && !isEquality(condition.op)) {
    return Failure{condition.name + " can only be compared with = or !="};
  }
  if (condition.field != nullptr && condition.field->isText()) {
    if (!value.quoted) {
      return Failure{condition.name + " takes a quoted text (like \"p\" or \"\\x00H\")"};
    }
    condition.text = value.text;
    // Quoted again, as checkCondition quotes the actual text, so that both sides of a message have
    // the same form.
    condition.valueText = quoteText(value.text);
  } else if (condition.subject == Condition::Subject::Hash) {
    // A quoted value becomes nullopt and so shares the error of a malformed one; time and whole
    // numbers do the same below.
    const std::optional<uint64_t> hash =
        value.quoted ? std::nullopt : session::parseHashText(value.text);
    if (!hash) {
      return Failure{"hash takes 16 hex digits (like 0123456789abcdef), not '" + value.text + "'"};
    }
    condition.hash = *hash;
    // Spelled by hashText rather than as typed, to match the actual hash in a message.
    condition.valueText = session::hashText(*hash);
  } else if (condition.subject == Condition::Subject::Scene) {
    // A misspelt scene would otherwise parse and then simply never equal the current one.
    bool known = false;
    for (const std::string_view name : kSceneNames)
      known = known || (!value.quoted && value.text == name);
    if (!known) {
      return Failure{"unknown scene '" + value.text +
                     "' (credits menu gameInfo newGame sector1 sector2 sector3 gameOver ending)"};
    }
    condition.text = value.text;
    condition.valueText = value.text;
  } else if (condition.subject == Condition::Subject::Time) {
    // Kept in nanoseconds, the clock's unit, so that the comparison is between whole numbers: 0.25
    // is stored as 250000000.
    const std::optional<int64_t> ns =
        value.quoted ? std::nullopt : parseSeconds_ns(value.text, true);
    if (!ns) {
      return Failure{"time takes seconds, like 12 or 0.25 (at most 9 decimals), not '" +
                     value.text + "'"};
    }
    condition.number = *ns;
    condition.valueText = value.text;
  } else {
    // Left for this branch are the frame and the numeric state fields. For `score >= 500`, number
    // becomes 500 and valueText keeps "500".
    const std::optional<int64_t> number =
        value.quoted ? std::nullopt : parseWholeNumber(value.text);
    if (!number) {
      return Failure{condition.name + " takes a whole number, not '" + value.text + "'"};
    }
    condition.number = *number;
    condition.valueText = value.text;
  }
  return condition;
}

std::string currentSceneName(const Game& game) {
  // The sector is needed as well as the scene, since each sector has a name of its own. A name
  // this can return must also be in kSceneNames, or no condition could ask for it.
  return std::string(sceneName(game.scene, game.state.sector));
}

ConditionCheck checkCondition(const Condition& condition, const Game& game,
                              session::StateHasher* hasher) {
  ConditionCheck check;
  switch (condition.subject) {
    case Condition::Subject::Time: {
      const int64_t now_ns = game.pc.clock.now_ns();
      // Compared to the nanosecond but shown with 6 decimals, so an equality can fail by less than
      // the message shows.
      check.holds = compare(now_ns, condition.op, condition.number);
      check.actual = formatSeconds(now_ns, 6);
      break;
    }
    case Condition::Subject::Frame:
      check.holds = compare(game.frame, condition.op, condition.number);
      check.actual = std::to_string(game.frame);
      break;
    case Condition::Subject::Hash: {
      // The hasher is optional. Whichever way is taken must give the same hash for the same state,
      // as the wanted one does not say how it was made.
      const uint64_t hash = hasher != nullptr ? hasher->hash(game) : session::stateHash(game);
      check.holds = compare(hash, condition.op, condition.hash);
      check.actual = session::hashText(hash);
      break;
    }
    case Condition::Subject::Scene: {
      const std::string scene = currentSceneName(game);
      check.holds = compare(scene, condition.op, condition.text);
      check.actual = scene;
      break;
    }
    case Condition::Subject::Field:
      if (condition.field->isText()) {
        const std::string& text = condition.field->text(game.state);
        check.holds = compare(text, condition.op, condition.text);
        check.actual = quoteText(text);
      } else {
        // Widened to int64_t, the type compare needs on both sides.
        const int64_t number = condition.field->number(game.state);
        check.holds = compare(number, condition.op, condition.number);
        check.actual = std::to_string(number);
      }
      break;
  }
  return check;
}

std::string describeCondition(const Condition& condition) {
  // Built from the spellings parseCondition stored, giving for example "score >= 500".
  return condition.name + " " + condition.opText + " " + condition.valueText;
}

}  // namespace vexar::script
