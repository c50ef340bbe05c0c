#pragma once

// Parsing the settings file, and changing one value in its text in place: the parser says
// where each value lies (line and column), and only those characters are rewritten, so that
// everything else the player wrote stays byte for byte.

#include <toml++/toml.h>

#include <optional>
#include <string>
#include <string_view>

#include "game/pc/result.h"

namespace vexar::port::toml_edit {

// Deeper than any settings file; shallow enough for the parser's stack (see nestingTooDeepAt).
inline constexpr int kMaxDotsPerStatement = 512;

// Where the text does not parse, and why.
struct ParseError {
  std::string reason;
  int line = 0;
  int column = 0;
};
using Parsed = Result<toml::table, ParseError>;

// The text's table, or where and why it does not parse. Never throws.
Parsed parse(std::string_view text);

// The whole new text, or why it cannot be made ("[display] is written as an inline table").
using Edited = Result<std::string>;

// The text with [section] key set to `value` (already spelt as TOML: true, 3, "amber"):
//   - a key the file has: the characters of its value are replaced, and nothing else (a
//     comment after it stays);
//   - a key the file lacks: a line "key = value" after the last value of its section, indented
//     as that value's line;
//   - a section the file lacks: "[section]" and that line at the end of the file, after a
//     blank line.
// The new text is parsed back: unless it holds exactly that value, it is refused (a layout the
// edit cannot follow, such as a section written as an inline table, is an error, never a
// broken file). `parsed` is `text` parsed.
Edited setValue(std::string_view text, const toml::table& parsed, std::string_view section,
                std::string_view key, std::string_view value);

// How a value of the file is spelt by setValue: nothing for a value it does not write (a
// table, a float, a date).
std::optional<std::string> spelling(const toml::node& node);

}  // namespace vexar::port::toml_edit
