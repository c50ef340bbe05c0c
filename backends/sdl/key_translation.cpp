/*
 * Sorts host keys into the port's own keys and the PC keys the game gets. Printable characters
 * come in as text through gameKeyFromText; key-downs go through gameKeyForKeyDown, which tries the
 * player's bindings and then the keys that type no character. Both key-down functions ask
 * portKeyFor first, so a port key gives no game key.
 */
#include "backends/sdl/key_translation.h"

#include <SDL_keyboard.h>

#include "game/pc/keyboard.h"

namespace vexar::pc {

namespace {

bool altHeld(Uint16 modifiers) { return (modifiers & KMOD_ALT) != 0; }

bool isEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

PortKey portKeyFor(SDL_Keycode key, Uint16 modifiers) {
  if (key == SDLK_F11 || (isEnter(key) && altHeld(modifiers))) return PortKey::ToggleFullscreen;
  if (key == SDLK_F12) return PortKey::Screenshot;
  if (key == SDLK_PAUSE) return PortKey::Pause;
  // Shift and the lock keys do not count here, so F6 still works with Caps Lock on.
  if ((modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) {
    if (key == SDLK_F6) return PortKey::SlowMotion;
    if (key == SDLK_F7) return PortKey::FrameAdvance;
  }
  return PortKey::None;
}

std::optional<PcKey> gameKeyFromText(std::string_view utf8) {
  // One byte means one ASCII character: "é" is two bytes in UTF-8 and is refused here.
  if (utf8.size() != 1) return std::nullopt;
  const unsigned char code = static_cast<unsigned char>(utf8[0]);
  if (code < 0x20 || code > 0x7E) return std::nullopt;
  return PcKey::fromText(utf8);
}

std::optional<PcKey> gameKeyFromKeyDown(SDL_Keycode key, Uint16 modifiers) {
  if (portKeyFor(key, modifiers) != PortKey::None) return std::nullopt;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return keys::kEnter;
    case SDLK_ESCAPE:
      return keys::kEscape;
    case SDLK_UP:
      return keys::kCursorUp;
    case SDLK_DOWN:
      return keys::kCursorDown;
    case SDLK_LEFT:
      return keys::kCursorLeft;
    case SDLK_RIGHT:
      return keys::kCursorRight;
    default:
      return std::nullopt;
  }
}

std::optional<KeyDownKey> gameKeyForKeyDown(SDL_Keycode key, Uint16 modifiers,
                                            const port::input::ControlsConfig& controls,
                                            port::input::ControlContext context) {
  if (portKeyFor(key, modifiers) != PortKey::None) return std::nullopt;
  // Bindings come before the key's own meaning, so a bound arrow or Enter types its action's key.
  if (std::optional<PcKey> bound = port::input::boundGameKey(controls, keyCodeOf(key), context)) {
    return KeyDownKey{*bound, true};
  }
  if (std::optional<PcKey> own = gameKeyFromKeyDown(key, modifiers)) {
    return KeyDownKey{port::input::withCursorWalk(controls, *own, context), false};
  }
  return std::nullopt;
}

// An empty name or one SDL does not know gives nothing.
std::optional<port::input::KeyCode> SdlKeyNames::codeOf(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  const SDL_Keycode code = SDL_GetKeyFromName(std::string(name).c_str());
  if (code == SDLK_UNKNOWN) return std::nullopt;
  return keyCodeOf(code);
}

std::string SdlKeyNames::nameOf(port::input::KeyCode code) const {
  return SDL_GetKeyName(static_cast<SDL_Keycode>(code.value));
}

}  // namespace vexar::pc
