/*
 * Turns key names into codes and back without a host library, so that tests can name the keys they
 * press. Single letters and digits are computed from their characters; the other keys come from
 * one table that both directions search.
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
  static constexpr KeyCode kReturn{13};
  static constexpr KeyCode kEscape{27};
  static constexpr KeyCode kBackspace{8};
  static constexpr KeyCode kSpace{32};
  static constexpr KeyCode kRight{1000};
  static constexpr KeyCode kLeft{1001};
  static constexpr KeyCode kUp{1002};
  static constexpr KeyCode kDown{1003};
  static constexpr KeyCode kF1{1101};

  std::optional<KeyCode> codeOf(std::string_view name) const override {
    // The cast is needed because isalnum and tolower are undefined for negative char values. "D"
    // and "d" both give 100.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
      return KeyCode{std::tolower(static_cast<unsigned char>(name[0]))};
    }
    for (const auto& [named, code] : named_) {
      if (sameIgnoringCase(named, name)) return code;
    }
    return std::nullopt;
  }

  std::string nameOf(KeyCode code) const override {
    // The test against 128 comes first to keep codes such as 1000 away from isalnum, which takes
    // only character values. Return, 13, passes it but is no letter or digit, so the table names
    // it.
    if (code.value < 128 && std::isalnum(code.value))
      return std::string(1, static_cast<char>(std::toupper(code.value)));
    for (const auto& [named, known] : named_) {
      if (known == code) return named;
    }
    // An unknown code gives an empty name, where codeOf gives nullopt.
    return "";
  }

 private:
  std::vector<std::pair<std::string, KeyCode>> named_ = {
      {"Return", kReturn},
      {"Escape", kEscape},
      {"Backspace", kBackspace},
      {"Space", kSpace},
      {"Right", kRight},
      {"Left", kLeft},
      {"Up", kUp},
      {"Down", kDown},
      {"Keypad Enter", KeyCode{1010}},
      {"Keypad 8", KeyCode{1018}},
      {"Keypad 2", KeyCode{1012}},
      {"Keypad 4", KeyCode{1014}},
      {"Left Shift", KeyCode{1020}},
      {"F1", kF1},
      {"F2", KeyCode{1102}},
      {"F5", KeyCode{1105}},
      {"F8", KeyCode{1108}},
      {"F9", KeyCode{1109}},
      {"F11", KeyCode{1111}},
      {"F12", KeyCode{1112}},
      {"Pause", KeyCode{1200}},
  };
};

}  // namespace vexar::port::input::testing
