/*
 * Handles TOML and UTF-8 text at the level of bytes. quoted, key and array write names and values,
 * while printable and shortened escape or cut text without splitting a valid character.
 * nestingTooDeepAt follows strings, comments and brackets in raw text without building a tree, so
 * it can run ahead of a parser. Lines records where each line starts and answers in byte offsets;
 * its methods count lines from 1 and build on start, which clamps numbers out of range.
 */
#include "port/settings/private/toml_text.h"

#include <cstdint>
#include <cstdio>

namespace vexar::port::toml_text {
namespace {

bool isBareKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// True for 0x80 to 0xBF, the bytes that follow the lead byte of a UTF-8 character.
bool continuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(byte));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string key(std::string_view name) {
  // TOML has no empty bare key, so an empty name becomes a pair of quotes.
  if (name.empty()) return quoted(name);
  for (char c : name) {
    // One character outside the bare set is enough: an unquoted a.b would mean key b inside table
    // a.
    if (!isBareKeyChar(c)) return quoted(name);
  }
  return std::string(name);
}

std::string array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted(items[i]);
  }
  out += ']';
  return out;
}

std::string printable(std::string_view text) {
  std::string out;
  auto escape = [&](unsigned char byte) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", unsigned(byte));
    out += code;
  };
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        escape(byte);
      } else {
        out += char(byte);
      }
      ++i;
      continue;
    }
    // The length and lowest value of a sequence from its lead byte; 0 for a byte no sequence
    // starts with.
    const size_t length = byte >= 0xF0 && byte <= 0xF4 ? 4
                          : byte >= 0xE0               ? 3
                          : byte >= 0xC2               ? 2
                                                       : 0;
    uint32_t code_point = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
    // The length rule above gives 3 to bytes over 0xF4 as well, so the last test turns them away.
    bool valid = length > 0 && i + length <= text.size() && !(length == 3 && byte > 0xEF);
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = continuesCharacter(char(next));
      // Each following byte adds six bits: 0xC3 0xA9 starts with 3 and becomes 3 * 64 + 41 = 233,
      // which is é.
      code_point = (code_point << 6) | (next & 0x3Fu);
    }
    const uint32_t lowest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
    // Refuses characters written in more bytes than they need, values beyond Unicode's range, and
    // surrogates, which UTF-8 does not allow.
    valid = valid && code_point >= lowest && code_point <= 0x10FFFF &&
            !(code_point >= 0xD800 && code_point <= 0xDFFF);
    if (!valid) {
      // Only the lead byte is given up; the next one is tried afresh, so a good character after a
      // broken sequence is kept.
      escape(byte);
      ++i;
    } else if (code_point < 0xA0) {  // C1 controls, which some terminals obey
      for (size_t k = 0; k < length; ++k) escape(static_cast<unsigned char>(text[i + k]));
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string shortened(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  // text[cut] is the first byte left out, and while it continues a character the cut moves back.
  // Cutting aé, three bytes, at 2 moves to 1 and gives "a...". The dots come on top of max_bytes.
  size_t cut = max_bytes;
  while (cut > 0 && continuesCharacter(text[cut])) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::optional<int> nestingTooDeepAt(std::string_view text, int max_dots) {
  // A statement runs to the end of its line, or past it while a bracket is open (a multi-line
  // array). Every dot outside strings and comments may open one more table within it.
  enum class State { Plain, Basic, Literal, MultiBasic, MultiLiteral, Comment };
  State state = State::Plain;
  int line = 1;
  int brackets = 0;
  int dots = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      // One-line strings cannot cross a newline, so an unclosed one ends here and does not hide
      // the dots of later lines.
      if (state == State::Basic || state == State::Literal || state == State::Comment) {
        state = State::Plain;
      }
      // Inside an open bracket or a multi-line string the statement goes on, and its dots keep
      // adding up.
      if (state == State::Plain && brackets == 0) dots = 0;
      continue;
    }
    const std::string_view rest = text.substr(i);
    switch (state) {
      case State::Plain:
        if (c == '#') {
          state = State::Comment;
        } else if (c == '"') {
          state = rest.starts_with("\"\"\"") ? State::MultiBasic : State::Basic;
          // Steps over the other two quotes, which could otherwise be counted towards the closing
          // three.
          if (state == State::MultiBasic) i += 2;
        } else if (c == '\'') {
          state = rest.starts_with("'''") ? State::MultiLiteral : State::Literal;
          if (state == State::MultiLiteral) i += 2;
        } else if (c == '[' || c == '{') {
          ++brackets;
        } else if (c == ']' || c == '}') {
          // A stray closing bracket must not make the count negative, or dots would no longer be
          // reset at line ends.
          if (brackets > 0) --brackets;
        } else if (c == '.' && ++dots > max_dots) {
          // Exactly max_dots dots pass and the next one stops the scan. Dots in plain values such
          // as 1.5 count too.
          return line;
        }
        break;
      case State::Basic:
      case State::MultiBasic:
        // Skipping the escaped character keeps an escaped quote from closing the string. A newline
        // is not skipped, because the top of the loop has to count it.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          ++i;
        } else if (state == State::Basic && c == '"') {
          state = State::Plain;
        } else if (state == State::MultiBasic && rest.starts_with("\"\"\"")) {
          state = State::Plain;
          i += 2;
        }
        break;
      case State::Literal:
        if (c == '\'') state = State::Plain;
        break;
      case State::MultiLiteral:
        if (rest.starts_with("'''")) {
          state = State::Plain;
          i += 2;
        }
        break;
      case State::Comment:
        break;
    }
  }
  return std::nullopt;
}

Lines::Lines(std::string_view text) : text_(text) {
  if (!text.empty()) starts_.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    // A newline at the very end opens no further line: "a\n" has one line and "a\n\n" has two.
    if (text[i] == '\n' && i + 1 < text.size()) starts_.push_back(i + 1);
  }
  const size_t first_end = text.find('\n');
  if (first_end != std::string_view::npos && first_end > 0 && text[first_end - 1] == '\r') {
    newline_ = "\r\n";
  }
}

size_t Lines::start(int line) const {
  if (line < 1) return 0;
  // Lets end work for the last line, where the start of the next one is the end of the text.
  if (line > count()) return text_.size();
  return starts_[size_t(line - 1)];
}

size_t Lines::end(int line) const { return start(line + 1); }

size_t Lines::contentEnd(int line) const {
  size_t stop = end(line);
  const size_t begin = start(line);
  // The newline goes before the carriage return, so both "\n" and "\r\n" are left out.
  if (stop > begin && text_[stop - 1] == '\n') --stop;
  if (stop > begin && text_[stop - 1] == '\r') --stop;
  return stop;
}

size_t Lines::offset(int line, int column) const {
  size_t at = start(line);
  if (line == 1 && text_.starts_with("\xEF\xBB\xBF")) at += 3;
  const size_t stop = contentEnd(line);
  // Columns count characters, not bytes: after a leading two-byte é, column 2 is byte 2 of the
  // line. A column beyond the line stops before its line break.
  for (int passed = 1; passed < column && at < stop; ++passed) {
    ++at;
    while (at < stop && continuesCharacter(text_[at])) ++at;
  }
  return at;
}

std::string_view Lines::indent(int line) const {
  const size_t begin = start(line);
  size_t at = begin;
  const size_t stop = contentEnd(line);
  while (at < stop && (text_[at] == ' ' || text_[at] == '\t')) ++at;
  return text_.substr(begin, at - begin);
}

}  // namespace vexar::port::toml_text
