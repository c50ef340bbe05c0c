/*
 * Checks how pad buttons and host keys become the keys the game reads. contextOf sorts a scene
 * into a context, and padGameKey, boundGameKey and withCursorWalk combine that context with the
 * player's ControlsConfig to pick a key. Keys are compared through describe, so a mismatch prints
 * readable text. The pad's menu actions stand apart: they depend on the button alone.
 */
#include "port/input/game_controls.h"

#include <gtest/gtest.h>

#include "game/pc/keyboard.h"
#include "port/input/menu_controls.h"
#include "tests/port/input/fake_key_names.h"

namespace vexar::port::input {
namespace {

namespace keys = pc::keys;
using testing::FakeKeyNames;
using enum ControlContext;

// Keys are compared by this text, so a missing key must not look like a real one: it gives the
// word without quotes, while a space gives a quoted blank. A NUL is written as a backslash and 0,
// so that it shows in a failure message.
std::string describe(const std::optional<pc::PcKey>& key) {
  if (!key) return "nothing";
  std::string out;
  for (char c : key->text()) out += c == '\0' ? "\\0" : std::string(1, c);
  return "\"" + out + "\"";
}

// Of these scenes only StartUp and GameInfo wait for Enter; those around a game, such as GameOver
// and Ending, count as play.
TEST(ContextOf, CreditsAndInfoPagesWaitForEnterThePlayScenesArePlay) {
  const std::pair<Scene, ControlContext> cases[] = {
      {Scene::StartUp, WaitsForEnter},
      {Scene::GameInfo, WaitsForEnter},
      {Scene::Menu, Menu},
      {Scene::NewGame, Play},
      {Scene::SetUpSector1, Play},
      {Scene::Sector1Loop, Play},
      {Scene::RestartAfterLoss, Play},
      {Scene::GameOver, Play},
      {Scene::Sector2Loop, Play},
      {Scene::Sector3Loop, Play},
      {Scene::Ending, Play},
  };
  for (const auto& [scene, context] : cases) {
    EXPECT_EQ(contextOf(scene), context) << static_cast<int>(scene);
  }
}

// An empty key means that the button gives the game nothing in that context.
struct PadCase {
  PadButton button;
  ControlContext context;
  std::optional<pc::PcKey> key;
};

void expectPadKeys(const ControlsConfig& config, std::span<const PadCase> cases) {
  for (const PadCase& c : cases) {
    EXPECT_EQ(describe(padGameKey(config, c.button, c.context)), describe(c.key))
        << padButtonName(c.button) << " in context " << static_cast<int>(c.context);
  }
}

// One button can give a different key in each context: A is Enter in the menu and Space in play,
// and DPadLeft is Enter, nothing or o.
TEST(PadGameKey, TheDefaultsByContext) {
  const PadCase cases[] = {
      // Where the game waits for Enter, any button is Enter; Start stays the port's.
      {PadButton::A, WaitsForEnter, keys::kEnter},
      {PadButton::DPadLeft, WaitsForEnter, keys::kEnter},
      {PadButton::RightTrigger, WaitsForEnter, keys::kEnter},
      {PadButton::Start, WaitsForEnter, std::nullopt},
      {PadButton::Guide, WaitsForEnter, std::nullopt},
      // The options menu.
      {PadButton::DPadUp, Menu, keys::kCursorUp},
      {PadButton::DPadDown, Menu, keys::kCursorDown},
      {PadButton::A, Menu, keys::kEnter},
      {PadButton::B, Menu, keys::kEscape},
      {PadButton::DPadLeft, Menu, std::nullopt},
      {PadButton::X, Menu, std::nullopt},
      {PadButton::Start, Menu, std::nullopt},
      // Play.
      {PadButton::DPadLeft, Play, pc::PcKey{"o"}},
      {PadButton::DPadRight, Play, pc::PcKey{"p"}},
      {PadButton::LeftShoulder, Play, pc::PcKey{"q"}},
      {PadButton::RightShoulder, Play, pc::PcKey{"w"}},
      {PadButton::A, Play, keys::kSpace},
      {PadButton::B, Play, keys::kEscape},
      {PadButton::Back, Play, keys::kEscape},
      {PadButton::DPadUp, Play, std::nullopt},
      {PadButton::Y, Play, std::nullopt},
      {PadButton::Start, Play, std::nullopt},
  };
  expectPadKeys(ControlsConfig{}, cases);
}

// A binding counts only where the game reads its action; elsewhere the button keeps its default.
// Speed is read in the menu but not in play, so X gives s in the one and nothing in the other.
// Waiting for Enter comes before bindings: Y is bound to Escape and still gives Enter there.
TEST(PadGameKey, ABoundButtonTakesThePlaceOfTheDefaultWhereItsActionIsRead) {
  ControlsConfig config;
  ASSERT_TRUE(config.bindings.bindButton(GameAction::Jump, PadButton::B));
  ASSERT_TRUE(config.bindings.bindButton(GameAction::Speed, PadButton::X));
  ASSERT_TRUE(config.bindings.bindButton(GameAction::Escape, PadButton::Y));
  const PadCase cases[] = {
      {PadButton::B, Play, keys::kSpace},   // jump in play, in place of ESC
      {PadButton::B, Menu, keys::kEscape},  // the menu reads no jump: B is ESC there still
      {PadButton::X, Menu, pc::PcKey{"s"}},        {PadButton::X, Play, std::nullopt},
      {PadButton::Y, Play, keys::kEscape},         {PadButton::Y, Menu, keys::kEscape},
      {PadButton::Y, WaitsForEnter, keys::kEnter},  // any button goes on
      {PadButton::Back, Play, keys::kEscape},
  };
  expectPadKeys(config, cases);
}

TEST(KeyboardKeys, BoundKeysAndTheCursorKeysThatWalk) {
  const FakeKeyNames names;
  ControlsConfig config;
  ASSERT_TRUE(config.bindings.bindKey(GameAction::WalkRight, *names.find("D"), names));
  ASSERT_TRUE(config.bindings.bindKey(GameAction::Jump, *names.find("Right"), names));
  // The result is the action's own game key, p, and not the d that was pressed.
  EXPECT_EQ(describe(boundGameKey(config, KeyCode{'d'}, Play)), "\"p\"");
  // The menu does not read walking, so the same key gives nothing there.
  EXPECT_EQ(describe(boundGameKey(config, KeyCode{'d'}, Menu)), "nothing");
  // A binding comes before the cursor keys' walking.
  EXPECT_EQ(describe(boundGameKey(config, FakeKeyNames::kRight, Play)), "\" \"");

  // The given key is not optional: withCursorWalk hands back unchanged whatever it does not turn
  // into walking.
  struct Case {
    bool cursorWalk;
    pc::PcKey key;
    ControlContext context;
    pc::PcKey given;
  };
  const Case cases[] = {
      {true, keys::kCursorLeft, Play, actionInfo(GameAction::WalkLeft).key},
      {true, keys::kCursorRight, Play, actionInfo(GameAction::WalkRight).key},
      {true, keys::kCursorUp, Play, keys::kCursorUp},
      {true, keys::kCursorLeft, Menu, keys::kCursorLeft},
      {true, keys::kCursorRight, WaitsForEnter, keys::kCursorRight},
      {true, keys::kEnter, Play, keys::kEnter},
      {false, keys::kCursorLeft, Play, keys::kCursorLeft},
      {false, keys::kCursorRight, Play, keys::kCursorRight},
  };
  // The config still binds the host's Right to Jump, yet the cursor-right case gives Walk right's
  // key: withCursorWalk works on game keys and leaves the bindings aside. For a binding to win,
  // boundGameKey has to be asked first.
  for (const Case& c : cases) {
    config.cursorWalk = c.cursorWalk;
    EXPECT_EQ(describe(withCursorWalk(config, c.key, c.context)), describe(c.given))
        << describe(c.key) << " cursor_walk " << c.cursorWalk << " context "
        << static_cast<int>(c.context);
  }
}

// padMenuAction takes no config, so a binding such as Jump on B cannot take away the button that
// leads back out of a menu page.
TEST(PadMenuAction, DPadMovesAChoosesBGoesBackStartCloses) {
  const std::pair<PadButton, std::optional<MenuAction>> cases[] = {
      {PadButton::DPadUp, MenuAction::Up},
      {PadButton::DPadDown, MenuAction::Down},
      {PadButton::DPadLeft, MenuAction::Left},
      {PadButton::DPadRight, MenuAction::Right},
      {PadButton::A, MenuAction::Choose},
      {PadButton::B, MenuAction::Back},
      {PadButton::Back, MenuAction::Back},
      {PadButton::Start, MenuAction::Close},
      {PadButton::X, std::nullopt},
      {PadButton::LeftShoulder, std::nullopt},
  };
  for (const auto& [button, action] : cases) {
    EXPECT_EQ(padMenuAction(button), action) << padButtonName(button);
  }
}

}  // namespace
}  // namespace vexar::port::input
