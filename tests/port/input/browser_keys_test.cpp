/*
 * Checks how a browser's key event becomes a port key, a key typed to the game, or nothing, which
 * leaves it to the browser. Events built by press go through translateBrowserKey with a set of
 * controls and a context: first the default controls, then some with bindings and without cursor
 * walking. The last test covers naming, where browserHostKey turns an event into the name and code
 * that bindings work with, and BrowserKeyNames must agree in both directions.
 */
#include "port/input/browser_keys.h"

#include <gtest/gtest.h>

#include "game/pc/keyboard.h"
#include "port/input/bindings.h"

namespace vexar::port::input {
namespace {

namespace keys = pc::keys;
using enum ControlContext;

// A key event: its key, its code and the modifiers held.
enum Held : int { kNone = 0, kCtrl = 1, kAlt = 2, kMeta = 4, kAltGraph = 8, kShift = 16 };
// The Held values are separate bits and can be combined: kCtrl | kAlt | kAltGraph is 11 and sets
// three flags. Where no code is passed it stays empty, so the case rests on the key alone.
BrowserKeyEvent press(std::string_view key, std::string_view code = "", int held = kNone) {
  BrowserKeyEvent event;
  event.key = key;
  event.code = code;
  event.ctrl = (held & kCtrl) != 0;
  event.alt = (held & kAlt) != 0;
  event.meta = (held & kMeta) != 0;
  event.altGraph = (held & kAltGraph) != 0;
  event.shift = (held & kShift) != 0;
  return event;
}

// Turns a result into one line of text, so that a failed comparison shows both sides readably. A
// NUL in the game key's text is written as \0 to keep it visible.
std::string describe(const BrowserKey& key) {
  std::string out = std::string(browserPortKeyName(key.port)) + "|";
  if (key.game) {
    for (char c : key.game->text()) out += c == '\0' ? "\\0" : std::string(1, c);
  }
  return out + (key.character ? "|character" : "");
}

struct KeyCase {
  BrowserKeyEvent event;
  ControlContext context;
  BrowserKey expected;
};

TEST(BrowserKeys, PortKeysFirstThenTheGameKeysAsTypedAndTheRestTheBrowsers) {
  const auto port = [](BrowserPortKey key) { return BrowserKey{key, std::nullopt, false}; };
  const auto game = [](pc::PcKey key, bool character) { return BrowserKey{{}, key, character}; };
  const BrowserKey browsers{};
  // Modifiers decide several of these: Alt+Enter is the port's although Enter alone goes to the
  // game, and Ctrl+F7 is the browser's although F7 is the port's. AltGr can come with Ctrl and Alt
  // set as well, so "@" with all three is a typed character, not a shortcut.
  const KeyCase cases[] = {
      {press("Enter", "Enter"), Menu, game(keys::kEnter, false)},
      {press("Enter", "NumpadEnter"), Play, game(keys::kEnter, false)},
      {press("Escape"), Play, game(keys::kEscape, false)},
      {press("ArrowUp"), Menu, game(keys::kCursorUp, false)},
      {press("ArrowDown"), Menu, game(keys::kCursorDown, false)},
      // Left and Right walk in play (cursor_walk), and are the cursor keys elsewhere.
      {press("ArrowLeft"), Menu, game(keys::kCursorLeft, false)},
      {press("ArrowRight"), Menu, game(keys::kCursorRight, false)},
      {press("ArrowLeft"), Play, game(pc::PcKey{"o"}, false)},
      {press("ArrowRight"), Play, game(pc::PcKey{"p"}, false)},
      // Characters as the layout types them, Shift and AltGr included.
      {press("p", "KeyP"), Play, game(pc::PcKey{"p"}, true)},
      {press("P", "KeyP", kShift), Play, game(pc::PcKey{"P"}, true)},
      {press(" ", "Space"), Play, game(keys::kSpace, true)},
      {press("8", "Numpad8"), Menu, game(pc::PcKey{"8"}, true)},
      {press("@", "", kCtrl | kAlt | kAltGraph), Menu, game(pc::PcKey{"@"}, true)},
      // The port's keys.
      {press("Enter", "", kAlt), Play, port(BrowserPortKey::Fullscreen)},
      {press("F11"), Play, port(BrowserPortKey::Fullscreen)},
      {press("Pause"), Play, port(BrowserPortKey::Pause)},
      {press("F1"), Play, port(BrowserPortKey::Menu)},
      {press("F5"), Play, port(BrowserPortKey::QuickSave)},
      {press("F9"), Play, port(BrowserPortKey::QuickLoad)},
      {press("F8"), Play, port(BrowserPortKey::Rewind)},
      {press("F12"), Play, port(BrowserPortKey::Screenshot)},
      {press("F6"), Play, port(BrowserPortKey::SlowMotion)},
      {press("F7"), Play, port(BrowserPortKey::FrameAdvance)},
      {press("F7", "", kCtrl), Play, browsers},
      // The browser's: shortcuts, and keys that type nothing the game knows.
      {press("ArrowLeft", "", kAlt), Play, browsers},
      {press("r", "KeyR", kCtrl), Play, browsers},
      {press("l", "KeyL", kMeta), Play, browsers},
      {press("F5", "", kCtrl), Play, browsers},
      {press("Tab", "Tab"), Play, browsers},
      {press("Shift", "ShiftLeft", kShift), Play, browsers},
      {press("F3"), Play, browsers},
      // A character the game does not take still counts as a key (for the start); an emoji too.
      {press("\xC3\xA9"), Play, BrowserKey{{}, std::nullopt, true}},
      {press("\xF0\x9F\x98\x80"), Play, BrowserKey{{}, std::nullopt, true}},
      {press("Dead", "BracketLeft"), Play, browsers},
  };
  // Cursor walking is on by default, which is why Left and Right in play expect "o" and "p".
  const ControlsConfig controls;
  for (const KeyCase& c : cases) {
    const BrowserKey got = translateBrowserKey(c.event, controls, c.context);
    EXPECT_EQ(describe(got), describe(c.expected)) << "key \"" << c.event.key << "\"";
  }
}

TEST(BrowserKeys, ABoundKeyTypesItsActionsKeyWhereTheGameReadsIt) {
  const BrowserKeyNames names;
  ControlsConfig controls;
  ASSERT_TRUE(controls.bindings.bindKey(GameAction::WalkRight, *names.find("D"), names));
  // Both Shift keys report the key "Shift"; only the code tells the right one, bound here, from
  // the left, which must type nothing.
  ASSERT_TRUE(controls.bindings.bindKey(GameAction::Jump, *names.find("Right Shift"), names));
  ASSERT_TRUE(controls.bindings.bindKey(GameAction::StepLeft, *names.find("Keypad 4"), names));
  // With this on, ArrowRight in play would type "p"; off, it stays the plain cursor key.
  controls.cursorWalk = false;
  const struct {
    BrowserKeyEvent event;
    ControlContext context;
    std::optional<pc::PcKey> typed;
  } cases[] = {
      {press("d", "KeyD"), Play, pc::PcKey{"p"}},
      {press("D", "KeyD", kShift), Play, pc::PcKey{"p"}},
      {press("d", "KeyD"), Menu, pc::PcKey{"d"}},  // walking is read in play only
      {press("Shift", "ShiftRight", kShift), Play, keys::kSpace},
      {press("Shift", "ShiftLeft", kShift), Play, std::nullopt},
      {press("4", "Numpad4"), Play, pc::PcKey{"q"}},
      {press("ArrowLeft", "Numpad4"), Play, pc::PcKey{"q"}},  // NumLock off
      {press("ArrowRight", "ArrowRight"), Play, keys::kCursorRight},  // no cursor_walk
  };
  for (const auto& c : cases) {
    // Compares the game's key alone, not the port key or the character mark.
    EXPECT_EQ(translateBrowserKey(c.event, controls, c.context).game, c.typed)
        << "key \"" << c.event.key << "\" code " << c.event.code;
  }
}

// Letters are named by what the layout types, so "a" on KeyQ is A. A digit or punctuation key
// keeps its unshifted name: "!" on Digit1 is 1.
TEST(BrowserKeys, KeysAreNamedAsTheWindowNamesThem) {
  const struct {
    BrowserKeyEvent event;
    std::string name;
  } cases[] = {
      {press("d", "KeyD"), "D"},
      {press("D", "KeyD", kShift), "D"},
      {press("a", "KeyQ"), "A"},  // the layout's key: AZERTY's A
      {press("!", "Digit1", kShift), "1"},
      {press(":", "Semicolon", kShift), ";"},
      {press(" ", "Space"), "Space"},
      {press("Enter", "Enter"), "Return"},
      {press("Enter", "NumpadEnter"), "Keypad Enter"},
      {press("ArrowRight", "ArrowRight"), "Right"},
      {press("4", "Numpad4"), "Keypad 4"},
      {press("Shift", "ShiftLeft"), "Left Shift"},
      {press("F1", "F1"), "F1"},
  };
  const BrowserKeyNames names;
  for (const auto& c : cases) {
    const std::optional<HostKey> key = browserHostKey(c.event);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->name, c.name);
    // The name a file gives is the same key, in any case.
    EXPECT_EQ(names.codeOf(c.name), key->code) << c.name;
    EXPECT_EQ(names.nameOf(key->code), c.name);
  }
  EXPECT_EQ(names.codeOf("keypad 4"), names.codeOf("Keypad 4"));
  EXPECT_EQ(names.codeOf("d"), names.codeOf("D"));
  EXPECT_FALSE(names.codeOf("Hyper"));
  EXPECT_FALSE(names.codeOf(""));
  // An event without a known key gives nullopt, so the result must be tested before it is used.
  EXPECT_FALSE(browserHostKey(press("\xC3\xA9")));
  // The port's keys and the game's own keys are the rules' (bindings.h), by these names.
  EXPECT_TRUE(isPortKey(*names.codeOf("F5"), names));
  // The event types a plain "8", but its code makes it Keypad 8, the game's own key for Pointer
  // up.
  EXPECT_EQ(ownerOfOwnKey(browserHostKey(press("8", "Numpad8"))->code, names),
            GameAction::PointerUp);
}

}  // namespace
}  // namespace vexar::port::input
