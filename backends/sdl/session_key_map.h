#pragma once

// The window's save-state keys: F5 quick save, F9 quick load, F8 held rewinds. They are port
// keys: they never reach the game, and with Ctrl, Alt or the system key held they are left to
// the desktop.

#include <SDL_keyboard.h>

#include <optional>

#include "port/session/session_keys.h"

namespace vexar::pc::sdl {

inline std::optional<session::SessionKey> sessionKeyFor(SDL_Keycode key, Uint16 modifiers) {
  if ((modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
  switch (key) {
    case SDLK_F5:
      return session::SessionKey::QuickSave;
    case SDLK_F9:
      return session::SessionKey::QuickLoad;
    case SDLK_F8:
      return session::SessionKey::Rewind;
    default:
      return std::nullopt;
  }
}

}  // namespace vexar::pc::sdl
