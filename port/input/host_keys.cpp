/*
 * Turns key names into codes and back, and recognises the port's own keys by code. Lookups go
 * through the KeyNames passed in, so a code is only meaningful with the object that gave it.
 */
#include "port/input/host_keys.h"

#include <cctype>

namespace vexar::port::input {

namespace {

constexpr std::string_view kPortKeys[] = {"F1", "F5", "F8", "F9", "F11", "F12", "Pause"};

}  // namespace

std::optional<HostKey> KeyNames::find(std::string_view name) const {
  const std::optional<KeyCode> code = codeOf(name);
  if (!code) return std::nullopt;
  return HostKey{*code, nameOf(*code)};
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char beyond ASCII can have.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::optional<KeyCode> SpelledKeyNames::codeOf(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (sameIgnoringCase(names_[i], name)) return KeyCode{static_cast<int>(i + 1)};
  }
  // A new name gets the next code, counted from 1: "D" gives 1, "Up" 2, and "d" then 1 again. Code
  // 0 never names a key.
  names_.emplace_back(name);
  return KeyCode{static_cast<int>(names_.size())};
}

std::string SpelledKeyNames::nameOf(KeyCode code) const {
  if (code.value < 1 || static_cast<std::size_t>(code.value) > names_.size()) return {};
  return names_[static_cast<std::size_t>(code.value - 1)];
}

std::span<const std::string_view> portKeyNames() { return kPortKeys; }

bool isPortKey(KeyCode code, const KeyNames& names) {
  for (std::string_view name : kPortKeys) {
    // A name the host does not know gives an empty optional, which equals no code.
    if (names.codeOf(name) == code) return true;
  }
  return false;
}

}  // namespace vexar::port::input
