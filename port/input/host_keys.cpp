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

std::optional<KeyCode> SpelledKeyNames::codeOf(std::string_view name) const {
  const auto lower = [](std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
  };
  if (name.empty()) return std::nullopt;
  const std::string wanted = lower(name);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (lower(names_[i]) == wanted) return KeyCode{static_cast<int>(i + 1)};
  }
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
    if (names.codeOf(name) == code) return true;
  }
  return false;
}

}  // namespace vexar::port::input
