#include "backends/sdl/key_translation.h"

#include "game/pc/keyboard.h"

namespace vexar::platform {

namespace {

bool altHeld(Uint16 modifiers) { return (modifiers & KMOD_ALT) != 0; }

bool isEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

PortKey portKeyFor(SDL_Keycode key, Uint16 modifiers) {
  if (key == SDLK_F11 || (isEnter(key) && altHeld(modifiers))) return PortKey::ToggleFullscreen;
  if (key == SDLK_F12) return PortKey::Screenshot;
  if (key == SDLK_PAUSE) return PortKey::Pause;
  return PortKey::None;
}

std::optional<std::string> gameKeyFromText(std::string_view utf8) {
  if (utf8.size() != 1) return std::nullopt;
  const unsigned char code = static_cast<unsigned char>(utf8[0]);
  if (code < 0x20 || code > 0x7E) return std::nullopt;
  return std::string(utf8);
}

std::optional<std::string> gameKeyFromKeyDown(SDL_Keycode key, Uint16 modifiers) {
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

}  // namespace vexar::platform
