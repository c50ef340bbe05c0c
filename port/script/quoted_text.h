#pragma once

#include <string>
#include <string_view>

#include "game/pc/result.h"

namespace vexar::script {

// Scripts write texts in double quotes: `\xHH` is the character with that code, `\"` and `\\`
// the quote and the backslash; every other character stands for itself.

// Decodes the text after an opening quote up to its closing quote. `line` holds the whole line
// and `at` the index just after the opening quote; on success `at` ends just after the closing
// quote. A failure says what is wrong with the text.
Result<std::string> decodeQuoted(std::string_view line, std::size_t& at);

// The text in double quotes, written so that decodeQuoted gives it back: printable ASCII as it
// is, `"` and `\` escaped, every other byte as \xHH.
std::string quoteText(std::string_view text);

// The same with another escape for the bytes outside printable ASCII: `byteEscape` and the
// byte's two hex digits (quoteText's is "\\x", a JSON string's "\\u00").
std::string quoteBytes(std::string_view text, std::string_view byteEscape);

}  // namespace vexar::script
