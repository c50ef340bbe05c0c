#pragma once

// Host keys as bindings name them. A binding names a key as the host's key library does
// ("Right", "D", "Keypad 4"): the window asks SDL, a test gives a table of its own. Keys are
// told apart by the host's key code, which follows the keyboard's layout (the key that types D
// on the user's layout is "D"), so bindings work on any layout.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexar::port::input {

// The host's code for a key as its layout makes it (SDL's key code: the key that types D on the
// user's layout is D). Not the physical key the typematic repeat knows (port::PhysicalKey).
struct KeyCode {
  int value = 0;

  bool operator==(const KeyCode&) const = default;
};

struct HostKey {
  KeyCode code;      // the host's key code
  std::string name;  // the host's name for it, as shown and saved

  bool operator==(const HostKey&) const = default;
};

// The host's names for its keys.
class KeyNames {
 public:
  virtual ~KeyNames() = default;
  // The key of that name (in any case, as the host allows), or nothing.
  virtual std::optional<KeyCode> codeOf(std::string_view name) const = 0;
  // The key's own name, as codeOf takes it back.
  virtual std::string nameOf(KeyCode code) const = 0;

  // The key of that name with its own spelling, or nothing.
  std::optional<HostKey> find(std::string_view name) const;
};

// Keys told apart by their names alone, any name taken as a key: for a run without the host's
// key library (--show-settings checks the bindings' rules, not whether the host knows a name).
// Names that differ only in case are one key, as the host's are.
class SpelledKeyNames final : public KeyNames {
 public:
  std::optional<KeyCode> codeOf(std::string_view name) const override;
  std::string nameOf(KeyCode code) const override;

 private:
  mutable std::vector<std::string> names_;  // by code - 1, as first spelt
};

// Whether two names of keys or buttons are one but for the case of their ASCII letters
// ("space", "SPACE"), as the names of the settings and the hosts are matched.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The port's own keys, which never reach the game and can never be bound: F1 the port menu,
// F5 quick save, F8 rewind, F9 quick load, F11 fullscreen, F12 screenshot, Pause.
std::span<const std::string_view> portKeyNames();
bool isPortKey(KeyCode code, const KeyNames& names);

}  // namespace vexar::port::input
