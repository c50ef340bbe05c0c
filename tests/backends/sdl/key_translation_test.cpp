/*
 * Checks how SDL key presses and typed text become game keys, port actions and names for key
 * bindings. Printable characters arrive through the text function and keys without a character
 * through the key-down function, so that one press does not type twice. A separate lookup picks
 * out the port's own keys. Key names found through SDL feed the player's bindings, and the last
 * test combines those bindings with the game's context and the cursor-walk setting. Most tests run
 * a table of cases and label each failure with its input.
 */
#include "backends/sdl/key_translation.h"

#include <gtest/gtest.h>

#include "game/pc/keyboard.h"
#include "port/input/browser_keys.h"

namespace vexar::pc {
namespace {

// An empty key means that the text gives the game nothing.
struct TextCase {
  std::string text;
  std::optional<PcKey> key;
};

TEST(GameKeyFromText, TakesOnePrintableCharacterAsTyped) {
  // Space and ~ are accepted while tab and 0x7F are refused, and case is kept: "p" and "P" are
  // different keys. The é is two bytes in UTF-8, so it is refused like any longer text.
  const TextCase cases[] =
      {
          {"p", PcKey{"p"}},          {"P", PcKey{"P"}},    {"8", PcKey{"8"}},
          {"2", PcKey{"2"}},          {" ", PcKey{" "}},    {"~", PcKey{"~"}},
          {"\xC3\xA9", std::nullopt},  // é: not a key the PC game can be given
          {"ab", std::nullopt},        // several characters from an input method
          {"\x7F", std::nullopt},     {"\t", std::nullopt}, {"", std::nullopt},
      };
  for (const TextCase& c : cases) {
    EXPECT_EQ(gameKeyFromText(c.text), c.key) << "text \"" << c.text << "\"";
  }
}

// Expected answers of two separate functions asked about the same press. No row expects both a
// game key and a port key, so a press is never acted on twice.
struct KeyDownCase {
  SDL_Keycode key;
  Uint16 modifiers;
  std::optional<PcKey> gameKey;
  PortKey port;
};

TEST(KeyDown, GivesKeysWithoutACharacterAndThePortKeys) {
  // Modifiers matter unevenly: Ctrl+Enter is still Enter for the game, but Alt+Enter switches to
  // full screen. F7 with Shift still advances a frame, whereas Alt with F6 or Ctrl with F7 gives
  // nothing at all.
  const KeyDownCase cases[] = {
      {SDLK_RETURN, KMOD_NONE, keys::kEnter, PortKey::None},
      {SDLK_KP_ENTER, KMOD_NONE, keys::kEnter, PortKey::None},
      {SDLK_RETURN, KMOD_LCTRL, keys::kEnter, PortKey::None},
      {SDLK_ESCAPE, KMOD_NONE, keys::kEscape, PortKey::None},
      {SDLK_UP, KMOD_NONE, keys::kCursorUp, PortKey::None},
      {SDLK_DOWN, KMOD_NONE, keys::kCursorDown, PortKey::None},
      {SDLK_LEFT, KMOD_NONE, keys::kCursorLeft, PortKey::None},
      {SDLK_RIGHT, KMOD_NONE, keys::kCursorRight, PortKey::None},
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
      {SDLK_F6, KMOD_NONE, std::nullopt, PortKey::SlowMotion},
      {SDLK_F7, KMOD_LSHIFT, std::nullopt, PortKey::FrameAdvance},
      {SDLK_F6, KMOD_LALT, std::nullopt, PortKey::None},
      {SDLK_F7, KMOD_LCTRL, std::nullopt, PortKey::None},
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

TEST(SdlKeyNames, NamesAsSdlSpellsThemTakenInAnyCase) {
  const SdlKeyNames names;
  // Whatever the case of the request, the result carries SDL's own spelling: "right" comes back as
  // "Right" and "d" as "D". An empty or unknown name finds nothing.
  const std::pair<const char*, std::optional<port::input::HostKey>> cases[] = {
      {"Right", port::input::HostKey{pc::keyCodeOf(SDLK_RIGHT), "Right"}},
      {"right", port::input::HostKey{pc::keyCodeOf(SDLK_RIGHT), "Right"}},
      {"d", port::input::HostKey{pc::keyCodeOf(SDLK_d), "D"}},
      {"Keypad 4", port::input::HostKey{pc::keyCodeOf(SDLK_KP_4), "Keypad 4"}},
      {"space", port::input::HostKey{pc::keyCodeOf(SDLK_SPACE), "Space"}},
      {"", std::nullopt},
      {"No such key", std::nullopt},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(names.find(name), key) << name;
  // F1 counts as a port key here although portKeyFor gives None for it above, so the two functions
  // do not answer the same question.
  EXPECT_TRUE(port::input::isPortKey(pc::keyCodeOf(SDLK_F1), names));
  EXPECT_TRUE(port::input::isPortKey(pc::keyCodeOf(SDLK_PAUSE), names));
  EXPECT_FALSE(port::input::isPortKey(pc::keyCodeOf(SDLK_F2), names));
}

// The page names its keys as SDL does, so that one vexar.toml binds the same keys in both: each
// name it gives is SDL's own spelling of a key.
TEST(SdlKeyNames, KnowsEveryNameThePageGivesAKey) {
  const SdlKeyNames names;
  for (const std::string_view name : port::input::browserNamedKeys()) {
    const std::optional<port::input::HostKey> key = names.find(name);
    // Stops the test when the name is unknown, because the next line reads through the result.
    ASSERT_TRUE(key) << name;
    // The lookup ignores case, so finding the key is not enough; comparing the names also catches
    // a difference in capitals.
    EXPECT_EQ(key->name, name);
  }
}

// With the player's controls: a bound key types its action's key in place of its character
// (only where the game reads that action), the cursor keys walk in play.
TEST(GameKeyForKeyDown, BoundKeysAndCursorKeysByContext) {
  using port::input::ControlContext;
  using port::input::GameAction;
  const SdlKeyNames names;
  port::input::ControlsConfig controls;
  // The table below relies on these three bindings, so a refused one ends the test at once.
  ASSERT_TRUE(controls.bindings.bindKey(GameAction::WalkRight, *names.find("D"), names));
  ASSERT_TRUE(controls.bindings.bindKey(GameAction::Jump, *names.find("Right Ctrl"), names));
  ASSERT_TRUE(controls.bindings.bindKey(GameAction::Enter, *names.find("Keypad 5"), names));
  // An empty typed means that key-down gives the game nothing, and any character must come through
  // text input. The bound flag tells a key the player assigned from one with a built-in meaning.
  struct Case {
    SDL_Keycode key;
    ControlContext context;
    bool cursorWalk;
    std::optional<PcKey> typed;
    bool bound;
  };
  // Right shows how the settings combine: in play with cursorWalk on it types p, while with
  // cursorWalk off or in a menu it stays the cursor key. Up is a cursor key even in play. Right
  // Ctrl, bound to Jump, gives a space in play but nothing while the game waits for Enter.
  const Case cases[] = {
      {SDLK_d, ControlContext::Play, true, PcKey{"p"}, true},
      {SDLK_d, ControlContext::Menu, true, std::nullopt, false},  // types "d" as text
      {SDLK_RCTRL, ControlContext::Play, true, PcKey{" "}, true},
      {SDLK_RCTRL, ControlContext::WaitsForEnter, true, std::nullopt, false},
      {SDLK_KP_5, ControlContext::WaitsForEnter, true, keys::kEnter, true},
      {SDLK_LEFT, ControlContext::Play, true, PcKey{"o"}, false},
      {SDLK_RIGHT, ControlContext::Play, true, PcKey{"p"}, false},
      {SDLK_RIGHT, ControlContext::Play, false, keys::kCursorRight, false},
      {SDLK_RIGHT, ControlContext::Menu, true, keys::kCursorRight, false},
      {SDLK_UP, ControlContext::Play, true, keys::kCursorUp, false},
      {SDLK_ESCAPE, ControlContext::Play, true, keys::kEscape, false},
      {SDLK_p, ControlContext::Play, true, std::nullopt, false},
      {SDLK_F12, ControlContext::Play, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    // All cases share one set of controls: the bindings stay, and only this setting changes from
    // case to case.
    controls.cursorWalk = c.cursorWalk;
    const std::optional<KeyDownKey> got = gameKeyForKeyDown(c.key, KMOD_NONE, controls, c.context);
    const std::string what =
        "key " + std::to_string(c.key) + " context " + std::to_string(static_cast<int>(c.context));
    EXPECT_EQ(got ? std::optional(got->key) : std::nullopt, c.typed) << what;
    // No result counts as not bound, and the check on got comes first so that an empty result is
    // not read.
    EXPECT_EQ(got && got->bound, c.bound) << what;
  }
}

}  // namespace
}  // namespace vexar::pc
