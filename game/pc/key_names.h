#pragma once

// The names that scripts (and recordings, and the settings' controls) give the PC keys that
// have no printable character of their own, or none that could stand alone in a word.

#include <span>
#include <string>
#include <string_view>

namespace vexar::pc {

struct KeyName {
  std::string_view name;   // "ENTER"
  const std::string& key;  // what readKey returns for it (keys::kEnter)
};

// ENTER ESC SPACE UP DOWN LEFT RIGHT.
std::span<const KeyName> keyNames();

// The key of that name (case matters: "ENTER", not "enter"), or null.
const std::string* keyNamed(std::string_view name);

// The name of the key, or "" when it has none.
std::string_view nameOfKey(std::string_view key);

}  // namespace vexar::pc
