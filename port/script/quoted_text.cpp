/*
 * Converts between raw bytes and the double-quoted form, in both directions. decodeQuoted scans a
 * line from a position its caller keeps, and quoteBytes builds the quoted form; quoteText fixes
 * the escape to the one decodeQuoted understands.
 */
#include "port/script/quoted_text.h"

namespace vexar::script {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// On failure `at` stays on the backslash that could not be decoded, or at the line's end when the
// quote is simply missing.
Result<std::string> decodeQuoted(std::string_view line, std::size_t& at) {
  std::string text;
  while (at < line.size()) {
    const char c = line[at];
    if (c == '"') {
      ++at;
      return text;
    }
    if (c != '\\') {
      text += c;
      ++at;
      continue;
    }
    // A backslash that ends the line has nothing to escape, so it counts as a missing closing
    // quote.
    if (at + 1 >= line.size()) break;
    const char escaped = line[at + 1];
    if (escaped == '"' || escaped == '\\') {
      text += escaped;
      at += 2;
      continue;
    }
    if (escaped == 'x') {
      // A digit past the line's end gives -1 like a wrong one, so one check covers both.
      const int high = at + 2 < line.size() ? hexDigit(line[at + 2]) : -1;
      const int low = at + 3 < line.size() ? hexDigit(line[at + 3]) : -1;
      if (high < 0 || low < 0) {
        return Failure{"\\x needs two hex digits"};
      }
      // For \x4A: 4 * 16 + 10 = 74, the letter J.
      text += static_cast<char>(high * 16 + low);
      at += 4;
      continue;
    }
    return Failure{std::string("unknown escape \\") + escaped + " (use \\xHH, \\\" or \\\\)"};
  }
  return Failure{"the text has no closing quote"};
}

std::string quoteText(std::string_view text) { return quoteBytes(text, "\\x"); }

std::string quoteBytes(std::string_view text, std::string_view byteEscape) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and break the range test and the
    // digit lookups.
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (code >= 0x20 && code < 0x7F) {
      quoted += c;
    } else {
      quoted += byteEscape;
      quoted += kHexDigits[code >> 4];
      quoted += kHexDigits[code & 0xF];
    }
  }
  quoted += '"';
  return quoted;
}

}  // namespace vexar::script
