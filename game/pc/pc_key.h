#pragma once

// A key as the PC's keyboard receives it: the one or two bytes a key types. A key with a
// character is that one character (Enter 13, ESC 27, letters in their case, digits); a key
// without one (the cursor keys) is code 0 followed by its scan code. What readKey returns is
// its text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexar::pc {

class PcKey {
 public:
  // A key written as its text, checked when the program is compiled: PcKey{"p"}, PcKey{"\r"},
  // PcKey{"\0H"} (code 0 and scan code 72).
  template <std::size_t N>
  consteval PcKey(const char (&text)[N])  // NOLINT(google-explicit-constructor): a key's text
      : PcKey(checked(std::string_view(text, N - 1))) {}

  // The key whose text is `text`, or nothing when no key types that (empty, code 0 alone, more
  // than two bytes, a character and a second byte).
  static constexpr std::optional<PcKey> fromText(std::string_view text) {
    if (!isKeyText(text)) return std::nullopt;
    return PcKey(text);
  }
  // The key whose text is `text`; a text no key types is a programming error (PlatformError).
  static PcKey of(std::string_view text);
  // The key that types `character` (not 0).
  static constexpr std::optional<PcKey> typing(char character) {
    return fromText(std::string_view(&character, 1));
  }

  // The one or two bytes, as readKey returns them.
  std::string text() const { return std::string(bytes_.data(), size_); }
  constexpr bool hasCharacter() const { return size_ == 1; }
  constexpr char character() const { return bytes_[0]; }  // 0 for a scan code
  constexpr uint8_t scanCode() const { return size_ == 2 ? static_cast<uint8_t>(bytes_[1]) : 0; }

  constexpr bool operator==(const PcKey&) const = default;
  // The text the game read is this key (INKEY$ compared with a key).
  constexpr bool operator==(std::string_view text) const {
    return text == std::string_view(bytes_.data(), size_);
  }
  template <std::size_t N>
  constexpr bool operator==(const char (&text)[N]) const {
    return *this == std::string_view(text, N - 1);
  }

  static constexpr bool isKeyText(std::string_view text) {
    return (text.size() == 1 && text[0] != '\0') || (text.size() == 2 && text[0] == '\0');
  }

 private:
  constexpr explicit PcKey(std::string_view text)
      : bytes_{text[0], text.size() == 2 ? text[1] : '\0'},
        size_(static_cast<uint8_t>(text.size())) {}
  static consteval std::string_view checked(std::string_view text) {
    if (!isKeyText(text)) throw "a key is one character, or code 0 and a scan code";
    return text;
  }

  std::array<char, 2> bytes_;
  uint8_t size_;
};

}  // namespace vexar::pc
