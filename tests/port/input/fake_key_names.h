/*
 * Turns key names into codes and codes back into names, so that tests need no window or keyboard.
 * A letter or digit is worked out from its character; anything else is looked up in named_, in
 * both directions.
 */
#pragma once

// The host's key names for the tests: a small table in the manner of SDL's (letters and digits
// are their characters, named in capitals; names are taken in any case).

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "port/input/host_keys.h"

namespace vexar::port::input::testing {

class FakeKeyNames final : public KeyNames {
 public:
  // Public so that a test can pass a code without looking it up by name.
  static constexpr int kReturn = 13;
  static constexpr int kEscape = 27;
  static constexpr int kBackspace = 8;
  static constexpr int kSpace = 32;
  static constexpr int kRight = 1000;
  static constexpr int kLeft = 1001;
  static constexpr int kUp = 1002;
  static constexpr int kDown = 1003;
  static constexpr int kF1 = 1101;

  // "D" and "d" both give 100; an unknown name gives no value.
  std::optional<int> codeOf(std::string_view name) const override {
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
      return std::tolower(static_cast<unsigned char>(name[0]));
    }
    for (const auto& [named, code] : named_) {
      if (same(named, name)) return code;
    }
    return std::nullopt;
  }

  std::string nameOf(int code) const override {
    // isalnum is defined only for unsigned char values and EOF, so codes such as 1000 are kept
    // from it.
    if (code < 128 && std::isalnum(code))
      return std::string(1, static_cast<char>(std::toupper(code)));
    for (const auto& [named, known] : named_) {
      if (known == code) return named;
    }
    return "";
  }

 private:
  static bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i]))) {
        return false;
      }
    }
    return true;
  }

  // The codes are distinct, so nameOf has one answer for each, and none is that of a letter or
  // digit, which nameOf answers before it looks here.
  std::vector<std::pair<std::string, int>> named_ = {
      {"Return", kReturn},  {"Escape", kEscape}, {"Backspace", kBackspace},
      {"Space", kSpace},    {"Right", kRight},   {"Left", kLeft},
      {"Up", kUp},          {"Down", kDown},     {"Keypad Enter", 1010},
      {"Keypad 8", 1018},   {"Keypad 2", 1012},  {"Keypad 4", 1014},
      {"Left Shift", 1020}, {"F1", kF1},         {"F2", 1102},
      {"F5", 1105},         {"F8", 1108},        {"F9", 1109},
      {"F11", 1111},        {"F12", 1112},       {"Pause", 1200},
  };
};

}  // namespace vexar::port::input::testing
