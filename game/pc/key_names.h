#pragma once

// The names that scripts (and recordings, and the settings' controls) give the PC keys that
// have no printable character of their own, or none that could stand alone in a word.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/pc/pc_key.h"

namespace vexar::pc {

struct KeyName {
  std::string_view name;  // "ENTER"
  PcKey key;              // keys::kEnter
};

// ENTER ESC SPACE UP DOWN LEFT RIGHT.
std::span<const KeyName> keyNames();

// The key of that name (case matters: "ENTER", not "enter"), or null.
std::optional<PcKey> keyNamed(std::string_view name);

// The name of the key, or "" when it has none.
std::string_view nameOfKey(const PcKey& key);

}  // namespace vexar::pc
