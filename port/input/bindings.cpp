/*
 * Keeps a slot of extra keys and pad buttons for each game action, indexed by the action's enum
 * value. bindKey and bindButton refuse a key or button that any slot already holds, so the lookups
 * can stop at the first match. readBindings feeds settings entries through those same two methods,
 * turns each refusal into a warning and carries on with the next name.
 */
#include "port/input/bindings.h"

#include <algorithm>
#include <cstdio>

namespace vexar::port::input {

namespace {

// A name from the file as a message may show it: printable ASCII, anything else as \xHH, and
// not more than 40 characters of it.
std::string shown(std::string_view name) {
  constexpr std::size_t kMost = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < name.size() && i < kMost; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Four characters and the closing NUL fill the buffer: a tab becomes \x09, a quote \x22.
      // Holding c as unsigned keeps a byte such as 0xC3 at two digits instead of a sign-extended
      // number.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  if (name.size() > kMost) out += "...";
  return out + "\"";
}

std::string label(GameAction action) { return std::string(actionInfo(action).label); }

bool holdsKey(const std::vector<HostKey>& keys, KeyCode code) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const HostKey& key) { return key.code == code; });
}

bool holdsButton(const std::vector<PadButton>& buttons, PadButton button) {
  return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

}  // namespace

// Each own-key name is turned into a code by `names` and compared with `code`, so `code` must come
// from the same numbering. A name that `names` does not know gives no code and matches nothing.
std::optional<GameAction> ownerOfOwnKey(KeyCode code, const KeyNames& names) {
  for (const ActionInfo& info : gameActions()) {
    for (std::string_view own : info.ownKeys) {
      if (names.codeOf(own) == code) return info.action;
    }
  }
  return std::nullopt;
}

Bindings::Bindings() = default;

const Bindings::Slot& Bindings::slot(GameAction action) const {
  return slots_.at(static_cast<std::size_t>(action));
}

Bindings::Slot& Bindings::slot(GameAction action) {
  return slots_.at(static_cast<std::size_t>(action));
}

bool Bindings::empty() const {
  // (std::ranges is not in every standard library the port is built with: the page's.)
  return std::all_of(slots_.begin(), slots_.end(),
                     [](const Slot& s) { return s.keys.empty() && s.buttons.empty(); });
}

std::optional<GameAction> Bindings::actionOfKey(KeyCode code, ControlContext context) const {
  for (const ActionInfo& info : gameActions()) {
    // Scope counts at lookup only: bindKey ignores it, so a key bound to an action outside
    // `context` gives nothing here.
    if (!actsIn(info.scope, context)) continue;
    if (holdsKey(slot(info.action).keys, code)) return info.action;
  }
  return std::nullopt;
}

std::optional<GameAction> Bindings::actionOfButton(PadButton button, ControlContext context) const {
  for (const ActionInfo& info : gameActions()) {
    if (!actsIn(info.scope, context)) continue;
    if (holdsButton(slot(info.action).buttons, button)) return info.action;
  }
  return std::nullopt;
}

// The refusals go from port keys to the game's own keys to keys already bound, and the slot
// changes only after all three pass. `names` must number keys as `key.code` does.
Result<void> Bindings::bindKey(GameAction action, const HostKey& key, const KeyNames& names) {
  if (isPortKey(key.code, names)) return Failure{key.name + " is a port key and cannot be bound"};
  if (const std::optional<GameAction> owner = ownerOfOwnKey(key.code, names)) {
    // Its own action's key as well: the game's keys type what they always typed.
    if (actionInfo(*owner).key == actionInfo(action).key) {
      // Reached also when the owner is a different action with the same key, so the message names
      // the action asked for.
      return Failure{key.name + " is the game's own key for " + label(action)};
    }
    return Failure{key.name + " is the game's own key for " + label(*owner) +
                   " and cannot be moved"};
  }
  // Looks through every action, `action` itself included: a key listed twice is refused the second
  // time, and so is one wanted by two actions of different scopes.
  for (const ActionInfo& info : gameActions()) {
    if (holdsKey(slot(info.action).keys, key.code)) {
      return Failure{key.name + " is bound to " + std::string(info.label) + " already"};
    }
  }
  slot(action).keys.push_back(key);
  return {};
}

Result<void> Bindings::bindButton(GameAction action, PadButton button) {
  const std::string name(padButtonName(button));
  if (button == PadButton::Start) return Failure{name + " opens the port menu and cannot be bound"};
  if (isPortButton(button)) return Failure{name + " is the system's button and cannot be bound"};
  for (const ActionInfo& info : gameActions()) {
    if (holdsButton(slot(info.action).buttons, button)) {
      return Failure{name + " is bound to " + std::string(info.label) + " already"};
    }
  }
  slot(action).buttons.push_back(button);
  return {};
}

std::string Bindings::keysEntryName(GameAction action) {
  return std::string(actionInfo(action).name);
}

std::string Bindings::buttonsEntryName(GameAction action) {
  return std::string(kPadPrefix) + std::string(actionInfo(action).name);
}

std::vector<std::string> Bindings::keyNames(GameAction action) const {
  std::vector<std::string> out;
  for (const HostKey& key : keys(action)) out.push_back(key.name);
  return out;
}

std::vector<std::string> Bindings::buttonNames(GameAction action) const {
  std::vector<std::string> out;
  for (PadButton button : buttons(action)) out.emplace_back(padButtonName(button));
  return out;
}

ReadBindings readBindings(std::span<const BindingEntry> entries, const KeyNames& names) {
  ReadBindings read;
  for (const BindingEntry& entry : entries) {
    const std::string prefix =
        (entry.where.empty() ? "" : entry.where + ": ") + "controls." + entry.name + ": ";
    auto warn = [&](const std::string& what) {
      read.warnings.push_back(prefix + what + "; ignored");
    };

    // "pad_walk_right" loses its first four characters and is looked up as "walk_right"; the
    // prefix also decides that the entry's names are read as buttons, not keys.
    const bool pad = entry.name.starts_with(kPadPrefix);
    const std::optional<GameAction> action =
        findAction(pad ? std::string_view(entry.name).substr(kPadPrefix.size()) : entry.name);
    if (!action) {
      warn("no such action (" + actionNameList() + ", each also as pad_NAME for pad buttons)");
      continue;
    }
    // Each name stands or falls alone: a refused one leaves earlier ones bound and later ones
    // still tried. Entries for one action add up, and when two entries claim one key the first
    // keeps it.
    for (const std::string& name : entry.keys) {
      Result<void> bound;
      if (pad) {
        const std::optional<PadButton> button = findPadButton(name);
        bound = button
                    ? read.bindings.bindButton(*action, *button)
                    : Failure{shown(name) + " is not a pad button (" + padButtonNameList() + ")"};
      } else {
        const std::optional<HostKey> key = names.find(name);
        bound = key ? read.bindings.bindKey(*action, *key, names)
                    : Failure{shown(name) +
                              " is not the name of a key (such as \"Right\", \"D\", "
                              "\"Keypad 4\")"};
      }
      if (!bound) warn(bound.reason());
    }
  }
  return read;
}

}  // namespace vexar::port::input
