/*
 * Cuts script lines into words, reads numbers and times out of words, and formats text and times
 * for messages. The number parsers take the whole word or nothing: a stray character gives
 * nullopt, not a partial value. Times are integer nanoseconds throughout, so no floating point
 * rounding enters.
 */
#include "port/script/tokens.h"

#include <cstdio>
#include <cstdlib>

#include "port/script/quoted_text.h"

namespace vexar::script {

namespace {

// The carriage return counts as a blank, so a line ending in CRLF leaves nothing extra on its last
// word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Result<std::vector<Token>> tokenizeLine(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (isBlank(c)) {
      ++at;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      ++at;
      Result<std::string> text = decodeQuoted(line, at);
      if (!text) return Failure{text.reason()};
      // The closing quote has to end the word: "a"b is refused, while "a"#note is a text followed
      // by a comment.
      if (at < line.size() && !isBlank(line[at]) && line[at] != '#') {
        return Failure{"a quoted text must be followed by a blank"};
      }
      tokens.push_back({std::move(*text), true});
    } else {
      // Only a blank ends a plain word, so a#b is one token; # and the double quote have their
      // meaning only where a token begins.
      const std::size_t start = at;
      while (at < line.size() && !isBlank(line[at])) ++at;
      tokens.push_back({std::string(line.substr(start, at - start)), false});
    }
  }
  return tokens;
}

std::optional<int64_t> parseWholeNumber(std::string_view text) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  const std::size_t digits = text.size() - at;
  // An empty text or a lone minus sign has no digits. The limit of 15 keeps the loop below from
  // overflowing 64 bits.
  if (digits == 0 || digits > 15) return std::nullopt;
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (!isDigit(text[at])) return std::nullopt;
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

std::optional<int64_t> parseSeconds_ns(std::string_view text, bool allowNegative) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) {
    if (!allowNegative) return std::nullopt;
    ++at;
  }
  // Whole seconds: 1 to 9 digits keep every value far inside 64-bit nanoseconds.
  int64_t whole = 0;
  const std::size_t wholeStart = at;
  while (at < text.size() && isDigit(text[at])) {
    if (at - wholeStart == 9) return std::nullopt;
    whole = whole * 10 + (text[at++] - '0');
  }
  if (at == wholeStart) return std::nullopt;
  int64_t fraction_ns = 0;
  if (at < text.size()) {
    if (text[at] != '.') return std::nullopt;
    ++at;
    const std::size_t fractionStart = at;
    // The value of the next decimal: .25 adds 2 * 100,000,000 and 5 * 10,000,000, which is
    // 250,000,000 ns. After nine decimals the division has brought it to 0.
    int64_t scale = 100'000'000;
    while (at < text.size() && isDigit(text[at])) {
      if (scale == 0) return std::nullopt;  // more than nine decimals
      fraction_ns += (text[at++] - '0') * scale;
      scale /= 10;
    }
    // Refuses a point without decimals (5.) and anything left after the number (1.5s).
    if (at == fractionStart || at != text.size()) return std::nullopt;
  }
  const int64_t ns = whole * 1'000'000'000 + fraction_ns;
  return negative ? -ns : ns;
}

std::string printableText(std::string_view text) {
  constexpr std::size_t kLongest = 240;
  std::string shown;
  for (const char c : text) {
    // Plain char may be signed; without the cast a byte from 0x80 up could be negative and index
    // outside kHex.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      shown += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[code >> 4];
      shown += kHex[code & 15];
    }
    if (shown.size() > kLongest) {
      shown.resize(kLongest - 3);
      return shown + "...";
    }
  }
  return shown;
}

std::string quotedWord(std::string_view text) { return "'" + printableText(text) + "'"; }

std::string formatSeconds(int64_t ns, int decimals) {
  int64_t unit = 1;
  for (int i = decimals; i < 9; ++i) unit *= 10;
  const bool negative = ns < 0;
  const int64_t magnitude = negative ? -ns : ns;
  // Rounds the magnitude, not the signed value. With 3 decimals the unit is 1,000,000 ns:
  // 1,234,567,890 becomes 1235 units, shown as 1.235.
  const int64_t units = (magnitude + unit / 2) / unit;
  // A negative time that rounds to zero loses its sign: -400,000 ns with 3 decimals is 0.000, not
  // -0.000.
  const char* sign = negative && units != 0 ? "-" : "";
  int64_t perSecond = 1;
  for (int i = 0; i < decimals; ++i) perSecond *= 10;
  char text[48];
  if (decimals == 0) {
    std::snprintf(text, sizeof text, "%s%lld", sign, static_cast<long long>(units));
  } else {
    std::snprintf(text, sizeof text, "%s%lld.%0*lld", sign,
                  static_cast<long long>(units / perSecond), decimals,
                  static_cast<long long>(units % perSecond));
  }
  return text;
}

}  // namespace vexar::script
