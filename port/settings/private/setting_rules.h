#pragma once

// The one table of the settings: each key's name, type, allowed values and place in Settings.
// The file reader, the command line, the writer and --show-settings all go through it, so a
// value is checked and spelt the same way wherever it comes from.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "port/settings/settings.h"

namespace vexar::port::setting_rules {

using Value = std::variant<bool, int64_t, std::string>;

enum class Kind { Boolean, Integer, Text };

struct Rule {
  std::string_view name = {};  // "display.palette"
  Kind kind = Kind::Boolean;
  int64_t min = 0;  // Integer: the allowed range
  int64_t max = 0;
  int64_t step = 1;  // Integer: the allowed values are min, min + step, ... (25, 50, 75, 100)
  std::string_view choices = {};  // Text: the allowed names, for messages (empty: see `accepts`)
  bool (*accepts)(std::string_view text) = nullptr;  // Text: whether a value is allowed
  std::string_view rejected = {};  // Text without choices: what a refused value is not
  void (*store)(Settings& settings, const Value& value) = nullptr;
  Value (*load)(const Settings& settings) = nullptr;

  std::string_view section() const { return name.substr(0, name.find('.')); }
  std::string_view key() const { return name.substr(name.find('.') + 1); }
};

// Every rule, in the order of the file's sections and of --show-settings.
std::span<const Rule> rules();
const Rule* findRule(std::string_view name);

inline constexpr std::string_view kSections[] = {"display", "sound", "controls", "play",
                                                 "paths"};
inline constexpr std::string_view kSectionList = "display, sound, controls, play, paths";
inline constexpr std::string_view kCursorWalk = "controls.cursor_walk";

// The keys of a section, "fullscreen, scaling, ...": for messages.
std::string keyList(std::string_view section);

// What a value of the wrong type would have to be: "true or false", "a whole number from 0 to
// 100", "one of sharp, integer, square, smooth", "a string".
std::string expected(const Rule& rule);

// Whether a value of the right type is allowed, or what is wrong with it.
Result<void> check(const Rule& rule, const Value& value);

// A value as TOML writes it: true, 100, "cga1".
std::string spelling(const Value& value);

}  // namespace vexar::port::setting_rules
