#include "port/input/host_keys.h"

namespace vexar::port::input {

namespace {

constexpr std::string_view kPortKeys[] = {"F1", "F5", "F8", "F9", "F11", "F12", "Pause"};

}  // namespace

std::optional<HostKey> KeyNames::find(std::string_view name) const {
  const std::optional<KeyCode> code = codeOf(name);
  if (!code) return std::nullopt;
  return HostKey{*code, nameOf(*code)};
}

std::span<const std::string_view> portKeyNames() { return kPortKeys; }

bool isPortKey(KeyCode code, const KeyNames& names) {
  for (std::string_view name : kPortKeys) {
    if (names.codeOf(name) == code) return true;
  }
  return false;
}

}  // namespace vexar::port::input
