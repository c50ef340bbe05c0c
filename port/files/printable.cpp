#include "port/files/printable.h"

#include <cstdint>

namespace vexar::port::files {

namespace {

void escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the well-formed UTF-8 character at the start of `text` and its code point, or
// 0 when none starts there.
std::size_t characterAt(std::string_view text, uint32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4
                             : lead >= 0xE0               ? 3
                             : lead >= 0xC2               ? 2
                                                          : 0;
  if (length == 0 || length > text.size()) return 0;
  code_point = lead & (length == 4 ? 0x07u : length == 3 ? 0x0Fu : 0x1Fu);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (next & 0x3Fu);
  }
  // Overlong forms, surrogates and code points past Unicode's end are no characters.
  const uint32_t lowest = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
  if (code_point < lowest || code_point > 0x10FFFF) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  return length;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte == '\n') {
        out += "\\n";
      } else if (byte == '\r') {
        out += "\\r";
      } else if (byte == '\t') {
        out += "\\t";
      } else if (byte < 0x20 || byte == 0x7F) {
        escape(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++i;
      continue;
    }
    uint32_t code_point = 0;
    const std::size_t length = characterAt(text.substr(i), code_point);
    if (length == 0 || code_point < 0xA0) {
      // Not UTF-8, or a C1 control (U+0080 to U+009F: some terminals obey them): each byte.
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < bytes; ++k) escape(out, static_cast<unsigned char>(text[i + k]));
      i += bytes;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string cannot(std::string_view what, std::string_view path, std::string_view reason) {
  return "vexar: cannot " + std::string(what) + " " + printable(path) + ": " + printable(reason);
}

}  // namespace vexar::port::files
