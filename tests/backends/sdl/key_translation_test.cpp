#include "backends/sdl/key_translation.h"

#include <gtest/gtest.h>

#include "game/pc/keyboard.h"

namespace vexar::platform {
namespace {

struct TextCase {
  std::string text;
  std::optional<std::string> key;
};

TEST(GameKeyFromText, TakesOnePrintableCharacterAsTyped) {
  const TextCase cases[] = {
      {"p", "p"},
      {"P", "P"},
      {"8", "8"},
      {"2", "2"},
      {" ", " "},
      {"~", "~"},
      {"\xC3\xA9", std::nullopt},  // é: not a key the PC game can be given
      {"ab", std::nullopt},        // several characters from an input method
      {"\x7F", std::nullopt},
      {"\t", std::nullopt},
      {"", std::nullopt},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(gameKeyFromText(c.text), c.key) << "text \"" << c.text << "\"";
  }
}

struct KeyDownCase {
  SDL_Keycode key;
  Uint16 modifiers;
  std::optional<std::string> gameKey;
  PortKey port;
};

TEST(KeyDown, GivesKeysWithoutACharacterAndThePortKeys) {
  const KeyDownCase cases[] = {
      {SDLK_RETURN, KMOD_NONE, keys::kEnter, PortKey::None},
      {SDLK_KP_ENTER, KMOD_NONE, keys::kEnter, PortKey::None},
      {SDLK_RETURN, KMOD_LCTRL, keys::kEnter, PortKey::None},
      {SDLK_ESCAPE, KMOD_NONE, keys::kEscape, PortKey::None},
      {SDLK_UP, KMOD_NONE, std::string("\0H", 2), PortKey::None},
      {SDLK_DOWN, KMOD_NONE, std::string("\0P", 2), PortKey::None},
      {SDLK_LEFT, KMOD_NONE, std::string("\0K", 2), PortKey::None},
      {SDLK_RIGHT, KMOD_NONE, std::string("\0M", 2), PortKey::None},
      // Printable keys type through text input, never twice.
      {SDLK_p, KMOD_NONE, std::nullopt, PortKey::None},
      {SDLK_SPACE, KMOD_NONE, std::nullopt, PortKey::None},
      {SDLK_8, KMOD_LSHIFT, std::nullopt, PortKey::None},
      // The port's keys reach the game never.
      {SDLK_RETURN, KMOD_LALT, std::nullopt, PortKey::ToggleFullscreen},
      {SDLK_KP_ENTER, KMOD_RALT, std::nullopt, PortKey::ToggleFullscreen},
      {SDLK_F11, KMOD_NONE, std::nullopt, PortKey::ToggleFullscreen},
      {SDLK_F12, KMOD_NONE, std::nullopt, PortKey::Screenshot},
      {SDLK_PAUSE, KMOD_NONE, std::nullopt, PortKey::Pause},
      {SDLK_F1, KMOD_NONE, std::nullopt, PortKey::None},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt, PortKey::None},
  };
  for (const KeyDownCase& c : cases) {
    const std::string what =
        "key " + std::to_string(c.key) + " modifiers " + std::to_string(c.modifiers);
    EXPECT_EQ(gameKeyFromKeyDown(c.key, c.modifiers), c.gameKey) << what;
    EXPECT_EQ(portKeyFor(c.key, c.modifiers), c.port) << what;
  }
}

}  // namespace
}  // namespace vexar::platform
