/*
 * Turns a raw browser key event into a port key, a game key or neither. translateBrowserKey
 * settles modifiers and port keys first, then looks up a binding by the code browserHostKey gives,
 * and falls back on the key's own meaning. Codes come in two ranges: a character's ASCII value,
 * letters as capitals, and 0x1000 plus the position in kNamedKeys. BrowserKeyNames and
 * browserHostKey share that table and characterCode, so a binding read by name and an event for
 * the same key meet at one code.
 */
#include "port/input/browser_keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace vexar::port::input {

namespace {

// The keys without a character of their own, by KeyboardEvent.code, with SDL's names for them.
constexpr std::pair<std::string_view, std::string_view> kNamedKeys[] = {
    {"Enter", "Return"},
    {"NumpadEnter", "Keypad Enter"},
    {"Escape", "Escape"},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"Space", "Space"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"Insert", "Insert"},
    {"Delete", "Delete"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "PageUp"},
    {"PageDown", "PageDown"},
    {"CapsLock", "CapsLock"},
    {"ShiftLeft", "Left Shift"},
    {"ShiftRight", "Right Shift"},
    {"ControlLeft", "Left Ctrl"},
    {"ControlRight", "Right Ctrl"},
    {"AltLeft", "Left Alt"},
    {"AltRight", "Right Alt"},
    {"MetaLeft", "Left GUI"},
    {"MetaRight", "Right GUI"},
    {"ContextMenu", "Menu"},
    {"Numpad0", "Keypad 0"},
    {"Numpad1", "Keypad 1"},
    {"Numpad2", "Keypad 2"},
    {"Numpad3", "Keypad 3"},
    {"Numpad4", "Keypad 4"},
    {"Numpad5", "Keypad 5"},
    {"Numpad6", "Keypad 6"},
    {"Numpad7", "Keypad 7"},
    {"Numpad8", "Keypad 8"},
    {"Numpad9", "Keypad 9"},
    {"NumpadDecimal", "Keypad ."},
    {"NumpadAdd", "Keypad +"},
    {"NumpadSubtract", "Keypad -"},
    {"NumpadMultiply", "Keypad *"},
    {"NumpadDivide", "Keypad /"},
    {"NumLock", "Numlock"},
    {"ScrollLock", "ScrollLock"},
    {"PrintScreen", "PrintScreen"},
    {"Pause", "Pause"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"F11", "F11"},
    {"F12", "F12"},
};
// Named keys' codes follow the characters'.
constexpr int kFirstNamedCode = 0x1000;

// The unshifted character of the keys a held Shift changes, on the common layout: Shift+; types
// ":", and the key is still ";" to SDL.
constexpr std::pair<std::string_view, char> kUnshifted[] = {
    {"Minus", '-'},     {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},      {"Comma", ','},
    {"Period", '.'},    {"Slash", '/'},     {"Backquote", '`'},   {"IntlBackslash", '<'},
};

// A printable ASCII character but SPACE (which is named): a key named by its character.
bool namedByCharacter(char c) { return c > 0x20 && c < 0x7F; }

// Folds case, so 'd' (0x64) and 'D' (0x44) are one key, 0x44. The cast keeps the argument in the
// range toupper accepts.
KeyCode characterCode(char c) {
  return KeyCode{std::toupper(static_cast<unsigned char>(c))};
}

// `text` is one character (one code point of UTF-8), whichever.
bool oneCharacter(std::string_view text) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is 0xC3 0xA9 and counts
  // one, "Enter" counts five, an empty text none.
  int starts = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++starts;
  }
  return starts == 1;
}

BrowserPortKey portKeyOf(std::string_view key) {
  constexpr std::pair<std::string_view, BrowserPortKey> kPortKeys[] = {
      {"F11", BrowserPortKey::Fullscreen}, {"Pause", BrowserPortKey::Pause},
      {"F1", BrowserPortKey::Menu},        {"F5", BrowserPortKey::QuickSave},
      {"F9", BrowserPortKey::QuickLoad},   {"F8", BrowserPortKey::Rewind},
      {"F12", BrowserPortKey::Screenshot}, {"F6", BrowserPortKey::SlowMotion},
      {"F7", BrowserPortKey::FrameAdvance},
  };
  for (const auto& [name, port] : kPortKeys) {
    if (key == name) return port;
  }
  return BrowserPortKey::None;
}

// The key the PC's keyboard types for `key`, the player's layout deciding: Enter, ESC, the
// cursor keys, and one printable ASCII character as typed.
std::optional<pc::PcKey> ownKey(std::string_view key) {
  if (key == "Enter") return pc::keys::kEnter;
  if (key == "Escape") return pc::keys::kEscape;
  if (key == "ArrowUp") return pc::keys::kCursorUp;
  if (key == "ArrowDown") return pc::keys::kCursorDown;
  if (key == "ArrowLeft") return pc::keys::kCursorLeft;
  if (key == "ArrowRight") return pc::keys::kCursorRight;
  // The size is in bytes, so "é" with its two is left out. SPACE is let in here, though
  // namedByCharacter excludes it.
  if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7F) return pc::PcKey::fromText(key);
  return std::nullopt;
}

}  // namespace

BrowserKey translateBrowserKey(const BrowserKeyEvent& event, const ControlsConfig& controls,
                               ControlContext context) {
  BrowserKey translated;
  // Must come before the modifier test below, which would give up on Alt+Enter because Alt is
  // held.
  if (event.key == "Enter" && event.alt && !event.ctrl && !event.meta) {
    translated.port = BrowserPortKey::Fullscreen;
    return translated;
  }
  // Returns with nothing set, `character` included. AltGr can report Ctrl and Alt as held too, so
  // altGraph overrides them and an "@" typed that way goes on.
  if ((event.ctrl || event.meta || event.alt) && !event.altGraph) return translated;
  translated.port = portKeyOf(event.key);
  if (translated.port != BrowserPortKey::None) return translated;
  // Set before the game keys are tried, so "é" comes back marked as a character even though it
  // types no game key.
  translated.character = oneCharacter(event.key);
  // The binding is found by code, so `controls` must hold codes numbered as BrowserKeyNames
  // numbers them. A key with no binding in `context` goes on to its own meaning.
  if (const std::optional<HostKey> host = browserHostKey(event)) {
    if (std::optional<pc::PcKey> bound = boundGameKey(controls, host->code, context)) {
      translated.game = *bound;
      return translated;
    }
  }
  // Only a key without a binding here reaches withCursorWalk; a bound one has already returned
  // with its action's key.
  if (const std::optional<pc::PcKey> own = ownKey(event.key)) {
    translated.game = withCursorWalk(controls, *own, context);
  }
  return translated;
}

std::string_view browserPortKeyName(BrowserPortKey key) {
  switch (key) {
    case BrowserPortKey::None:
      return "";
    case BrowserPortKey::Fullscreen:
      return "fullscreen";
    case BrowserPortKey::Pause:
      return "pause";
    case BrowserPortKey::Menu:
      return "menu";
    case BrowserPortKey::QuickSave:
      return "F5";
    case BrowserPortKey::QuickLoad:
      return "F9";
    case BrowserPortKey::Rewind:
      return "F8";
    case BrowserPortKey::Screenshot:
      return "screenshot";
    case BrowserPortKey::SlowMotion:
      return "F6";
    case BrowserPortKey::FrameAdvance:
      return "F7";
  }
  return "";
}

std::optional<KeyCode> BrowserKeyNames::codeOf(std::string_view name) const {
  if (name.size() == 1 && namedByCharacter(name[0])) return characterCode(name[0]);
  for (std::size_t i = 0; i < std::size(kNamedKeys); ++i) {
    if (sameIgnoringCase(kNamedKeys[i].second, name)) {
      return KeyCode{kFirstNamedCode + static_cast<int>(i)};
    }
  }
  return std::nullopt;
}

std::string BrowserKeyNames::nameOf(KeyCode code) const {
  // The test against 0x80 must come before the narrowing to char: F5 has code 0x1031, whose low
  // byte alone would read as '1'.
  if (code.value < 0x80 && namedByCharacter(static_cast<char>(code.value))) {
    return std::string(1, static_cast<char>(code.value));
  }
  const int named = code.value - kFirstNamedCode;
  if (named >= 0 && named < static_cast<int>(std::size(kNamedKeys))) {
    return std::string(kNamedKeys[static_cast<std::size_t>(named)].second);
  }
  return {};
}

std::vector<std::string_view> browserNamedKeys() {
  std::vector<std::string_view> names;
  for (const auto& [code, name] : kNamedKeys) names.push_back(name);
  return names;
}

std::optional<HostKey> browserHostKey(const BrowserKeyEvent& event) {
  // The physical code is tried before the typed character, so the keypad's 4 is "Keypad 4" and not
  // the "4" of the top row.
  for (std::size_t i = 0; i < std::size(kNamedKeys); ++i) {
    if (event.code == kNamedKeys[i].first) {
      return HostKey{KeyCode{kFirstNamedCode + static_cast<int>(i)},
                     std::string(kNamedKeys[i].second)};
    }
  }
  if (event.key.size() != 1 || !namedByCharacter(event.key[0])) return std::nullopt;
  char character = event.key[0];
  // Letters skip this, since characterCode folds their case. "!" from Digit1 becomes '1', the
  // code's sixth character, and ":" from Semicolon becomes ';'; a code in neither form keeps the
  // character as typed.
  if (event.shift && !std::isalpha(static_cast<unsigned char>(character))) {
    // The key, not what Shift makes of it: Shift+1 is still the key "1".
    if (event.code.size() == 6 && event.code.starts_with("Digit")) character = event.code[5];
    for (const auto& [code, unshifted] : kUnshifted) {
      if (event.code == code) character = unshifted;
    }
  }
  const KeyCode code = characterCode(character);
  // The name comes from the folded code, not from the event: typing "d" gives "D", the same name
  // nameOf returns.
  return HostKey{code, std::string(1, static_cast<char>(code.value))};
}

}  // namespace vexar::port::input
