/*
 * Maps keys to their script names and back by scanning one fixed table, so a row added there
 * serves both directions.
 */
#include "game/pc/key_names.h"

#include <array>

#include "game/pc/keyboard.h"

namespace vexar::pc {

std::span<const KeyName> keyNames() {
  // The size is explicit: an eighth row does not compile until the 7 is raised.
  static const std::array<KeyName, 7> names = {{
      {"ENTER", keys::kEnter},
      {"ESC", keys::kEscape},
      {"SPACE", keys::kSpace},
      {"UP", keys::kCursorUp},
      {"DOWN", keys::kCursorDown},
      {"LEFT", keys::kCursorLeft},
      {"RIGHT", keys::kCursorRight},
  }};
  return names;
}

std::optional<PcKey> keyNamed(std::string_view name) {
  for (const KeyName& named : keyNames()) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

std::string_view nameOfKey(const PcKey& key) {
  for (const KeyName& named : keyNames()) {
    // This views a string literal, so it stays valid after the call.
    if (named.key == key) return named.name;
  }
  return {};
}

}  // namespace vexar::pc
