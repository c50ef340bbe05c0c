#pragma once

// Host keys as bindings name them. A binding names a key as the host's key library does
// ("Right", "D", "Keypad 4"): the window asks SDL, a test gives a table of its own. Keys are
// told apart by the host's key code, which follows the keyboard's layout (the key that types D
// on the user's layout is "D"), so bindings work on any layout.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexar::port::input {

struct HostKey {
  int code = 0;      // the host's key code
  std::string name;  // the host's name for it, as shown and saved

  bool operator==(const HostKey&) const = default;
};

// The host's names for its keys.
class KeyNames {
 public:
  virtual ~KeyNames() = default;
  // The key of that name (in any case, as the host allows), or nothing.
  virtual std::optional<int> codeOf(std::string_view name) const = 0;
  // The key's own name, as codeOf takes it back.
  virtual std::string nameOf(int code) const = 0;

  // The key of that name with its own spelling, or nothing.
  std::optional<HostKey> find(std::string_view name) const;
};

// The port's own keys, which never reach the game and can never be bound: F1 the port menu,
// F5 quick save, F8 rewind, F9 quick load, F11 fullscreen, F12 screenshot, Pause.
std::span<const std::string_view> portKeyNames();
bool isPortKey(int code, const KeyNames& names);

}  // namespace vexar::port::input
