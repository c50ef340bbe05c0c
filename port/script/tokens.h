#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/pc/result.h"

namespace vexar::script {

// One word of a script line: a run of non-blank characters, or a text in double quotes (decoded).
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a script line into tokens; `#` outside a quoted text starts a comment. A malformed
// text is a failure that says what is wrong with it.
Result<std::vector<Token>> tokenizeLine(std::string_view line);

// A whole number, strictly decimal: an optional minus sign and 1 to 15 digits.
std::optional<int64_t> parseWholeNumber(std::string_view text);

// A decimal number of seconds (`12`, `0.5`, `3.141592653`; at most 9 decimals) in nanoseconds.
std::optional<int64_t> parseSeconds_ns(std::string_view text, bool allowNegative);

// Text for a message, as it can be shown on one line: bytes outside printable ASCII as \xHH, so
// that a stray control character cannot garble the terminal or break the line, and a text
// longer than 240 characters cut short with "...".
std::string printableText(std::string_view text);

// The same in single quotes: a word the user gave, quoted in a message ('--bogus').
std::string quotedWord(std::string_view text);

// Seconds for messages and dumps: `ns` with exactly `decimals` decimals, rounded half up.
std::string formatSeconds(int64_t ns, int decimals);

}  // namespace vexar::script
