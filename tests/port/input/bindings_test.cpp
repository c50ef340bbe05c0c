/*
 * Exercises the rules that bind keys and pad buttons to game actions, with a fake table of host
 * key names. Entries as a settings file gives them go through readBindings, and both the resulting
 * bindings and the warnings are compared. Later tests fill Bindings directly with bindKey and
 * bindButton, then ask which action a key or button stands for in a context, or clear them again.
 * The last test checks the action table itself.
 */
#include "port/input/bindings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/port/input/fake_key_names.h"

namespace vexar::port::input {
namespace {

using ::testing::ElementsAre;
using testing::FakeKeyNames;
using ::testing::IsEmpty;

struct ReadCase {
  // Becomes the end of the test's name, so it must be unique among the cases and made of letters,
  // digits or underscores.
  const char* what;
  // Order matters: when two entries name the same key, the earlier one keeps it. Each holds the
  // entry's name, the keys or buttons asked for, and the place it came from.
  std::vector<BindingEntry> entries;
  // What came of them: an action's bound key names and button names, and the warnings.
  GameAction action;
  // Only what the entries bound, in the host's spelling; an action's own keys are not listed.
  // Asking for Space on Jump, which has it already, leaves this empty.
  std::vector<std::string> keys;
  std::vector<std::string> buttons;
  // Warnings from all the entries, not just those for the action above, compared whole and in
  // order.
  std::vector<std::string> warnings;
};

class ReadBindingsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadBindingsTest, TakesWhatTheRulesAllowAndSaysWhyNotForTheRest) {
  const ReadCase& c = GetParam();
  const FakeKeyNames names;
  const ReadBindings read = readBindings(c.entries, names);
  EXPECT_EQ(read.bindings.keyNames(c.action), c.keys);
  EXPECT_EQ(read.bindings.buttonNames(c.action), c.buttons);
  EXPECT_EQ(read.warnings, c.warnings);
}

// A refused name costs only itself: of "a", "J" and "j" for jump, the first is already
// walk_left's, J is bound, and the last is refused as a repeat, since case is ignored. An empty
// origin drops the file and line from the front of the warning. Control characters are written
// out, so byte 0x1B appears as the four characters \x1B.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBindingsTest,
    ::testing::Values(
        ReadCase{"KeysInTheHostsSpellingAnyCase",
                 {{"walk_right", {"Right", "d", "keypad 4"}, "vexar.toml:3"}},
                 GameAction::WalkRight,
                 {"Right", "D", "Keypad 4"},
                 {},
                 {}},
        ReadCase{"PadButtonsByTheirNamesOrSdls",
                 {{"pad_jump", {"x", "RightShoulder", "dpup"}, "vexar.toml:4"}},
                 GameAction::Jump,
                 {},
                 {"X", "RightShoulder", "DPadUp"},
                 {}},
        ReadCase{"PortKeysAreNeverBound",
                 {{"jump", {"F1", "F12", "pause", "F2"}, "vexar.toml:5"}},
                 GameAction::Jump,
                 {"F2"},
                 {},
                 {"vexar.toml:5: controls.jump: F1 is a port key and cannot be bound; ignored",
                  "vexar.toml:5: controls.jump: F12 is a port key and cannot be bound; ignored",
                  "vexar.toml:5: controls.jump: Pause is a port key and cannot be bound; ignored"}},
        ReadCase{"TheGamesOwnKeysStayWhereTheyAre",
                 {{"jump", {"P", "Return", "Keypad 8", "Space"}, "vexar.toml:6"}},
                 GameAction::Jump,
                 {},
                 {},
                 {"vexar.toml:6: controls.jump: P is the game's own key for Walk right and cannot "
                  "be moved; ignored",
                  "vexar.toml:6: controls.jump: Return is the game's own key for Enter and "
                  "cannot be moved; ignored",
                  "vexar.toml:6: controls.jump: Keypad 8 is the game's own key for Pointer up "
                  "(8) and cannot be moved; ignored",
                  "vexar.toml:6: controls.jump: Space is the game's own key for Jump; ignored"}},
        ReadCase{"AKeyOnTwoActionsIsAConflictTheFirstKeepsIt",
                 {{"walk_left", {"A"}, "vexar.toml:7"}, {"jump", {"a", "J", "j"}, "vexar.toml:8"}},
                 GameAction::Jump,
                 {"J"},
                 {},
                 {"vexar.toml:8: controls.jump: A is bound to Walk left already; ignored",
                  "vexar.toml:8: controls.jump: J is bound to Jump already; ignored"}},
        ReadCase{"AButtonOnTwoActionsIsAConflict",
                 {{"pad_enter", {"X"}, ""}, {"pad_jump", {"X", "Start", "Guide"}, ""}},
                 GameAction::Jump,
                 {},
                 {},
                 {"controls.pad_jump: X is bound to Enter already; ignored",
                  "controls.pad_jump: Start opens the port menu and cannot be bound; ignored",
                  "controls.pad_jump: Guide is the system's button and cannot be bound; ignored"}},
        ReadCase{"UnknownNamesAreWarnedAboutAndShownSafely",
                 {{"fly", {"A"}, "vexar.toml:2"},
                  {"walk_left", {"Hyper\x1b[2J", ""}, "vexar.toml:3"},
                  {"pad_walk_left", {"Z"}, "vexar.toml:4"}},
                 GameAction::WalkLeft,
                 {},
                 {},
                 {"vexar.toml:2: controls.fly: no such action (walk_right, walk_left, step_right, "
                  "step_left, jump, escape, enter, cursor_up, cursor_down, sound_effects, speed, "
                  "game_info, play, pointer_up, pointer_down, each also as pad_NAME for pad "
                  "buttons); ignored",
                  "vexar.toml:3: controls.walk_left: \"Hyper\\x1B[2J\" is not the name of a key "
                  "(such as \"Right\", \"D\", \"Keypad 4\"); ignored",
                  "vexar.toml:3: controls.walk_left: \"\" is not the name of a key (such as "
                  "\"Right\", \"D\", \"Keypad 4\"); ignored",
                  "vexar.toml:4: controls.pad_walk_left: \"Z\" is not a pad button (A, B, X, Y, "
                  "Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, "
                  "DPadUp, DPadDown, DPadLeft, DPadRight, Misc1, Paddle1, Paddle2, Paddle3, "
                  "Paddle4, Touchpad, LeftTrigger, RightTrigger); ignored"}}),
    [](const auto& test) { return std::string(test.param.what); });

// A key bound to an action counts only where the game reads that action: a walk key in play,
// a menu letter in the front end, ESC everywhere.
TEST(Bindings, ABoundKeyActsWhereTheGameReadsItsAction) {
  const FakeKeyNames names;
  Bindings bindings;
  // A letter key's code is its lower-case character, so the key found here as "D" is KeyCode{'d'}
  // in the cases below.
  ASSERT_TRUE(bindings.bindKey(GameAction::WalkRight, *names.find("D"), names));
  ASSERT_TRUE(bindings.bindKey(GameAction::Speed, *names.find("X"), names));
  ASSERT_TRUE(bindings.bindKey(GameAction::Escape, *names.find("Backspace"), names));
  ASSERT_TRUE(bindings.bindButton(GameAction::Enter, PadButton::Y));

  struct Case {
    KeyCode code;
    ControlContext context;
    // nullopt where no binding applies in that context, which includes a key that has only its
    // built-in meaning.
    std::optional<GameAction> action;
  };
  const Case cases[] = {
      {KeyCode{'d'}, ControlContext::Play, GameAction::WalkRight},
      {KeyCode{'d'}, ControlContext::Menu, std::nullopt},
      {KeyCode{'d'}, ControlContext::WaitsForEnter, std::nullopt},
      {KeyCode{'x'}, ControlContext::Menu, GameAction::Speed},
      {KeyCode{'x'}, ControlContext::WaitsForEnter, GameAction::Speed},
      {KeyCode{'x'}, ControlContext::Play, std::nullopt},
      {FakeKeyNames::kBackspace, ControlContext::Play, GameAction::Escape},
      {FakeKeyNames::kBackspace, ControlContext::Menu, GameAction::Escape},
      {KeyCode{'q'}, ControlContext::Play, std::nullopt},  // its own key: no binding
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bindings.actionOfKey(c.code, c.context), c.action)
        << "key " << c.code.value << " in context " << static_cast<int>(c.context);
  }
  // Buttons follow the contexts too: Enter is read in the menu but not in play.
  EXPECT_EQ(bindings.actionOfButton(PadButton::Y, ControlContext::Menu), GameAction::Enter);
  EXPECT_EQ(bindings.actionOfButton(PadButton::Y, ControlContext::Play), std::nullopt);
}

TEST(Bindings, ClearingLeavesTheOwnKeysAndSavesAsEmptyLists) {
  const FakeKeyNames names;
  Bindings bindings;
  ASSERT_TRUE(bindings.bindKey(GameAction::Jump, *names.find("J"), names));
  ASSERT_TRUE(bindings.bindButton(GameAction::Jump, PadButton::X));
  EXPECT_FALSE(bindings.empty());
  // An action has two entry names, one for keys and one for buttons with pad_ in front;
  // readBindings takes these same names.
  EXPECT_EQ(Bindings::keysEntryName(GameAction::Jump), "jump");
  EXPECT_EQ(Bindings::buttonsEntryName(GameAction::Jump), "pad_jump");

  // Keys and buttons are cleared separately, so the X button must survive this call.
  bindings.clearKeys(GameAction::Jump);
  EXPECT_THAT(bindings.keyNames(GameAction::Jump), IsEmpty());
  EXPECT_THAT(bindings.buttonNames(GameAction::Jump), ElementsAre("X"));
  // The key is free again, for another action.
  EXPECT_TRUE(bindings.bindKey(GameAction::WalkLeft, *names.find("J"), names));
  bindings.clearButtons(GameAction::Jump);
  EXPECT_THAT(bindings.buttonNames(GameAction::Jump), IsEmpty());
}

// Every action has a name of its own, a key, and own keys that the host knows; "P" is the own
// key of both Walk right and Play, which type the same letter.
TEST(GameActions, TableIsInTheEnumsOrderAndNamesAreUnique) {
  const FakeKeyNames names;
  std::vector<std::string_view> seen;
  for (std::size_t i = 0; i < gameActions().size(); ++i) {
    const ActionInfo& info = gameActions()[i];
    // The enumerator's number must be its place in the table, so an action added to one has to go
    // in the same position in the other.
    EXPECT_EQ(static_cast<std::size_t>(info.action), i);
    EXPECT_EQ(findAction(info.name), info.action);
    // Checked before the name is added, or each name would match itself.
    EXPECT_THAT(seen, ::testing::Not(::testing::Contains(info.name)));
    seen.push_back(info.name);
    for (std::string_view own : info.ownKeys) {
      const std::optional<KeyCode> code = names.codeOf(own);
      // Stops on an unknown name, since the next line dereferences the code.
      ASSERT_TRUE(code) << own;
      // Compares the keys typed, not the actions, because a shared key has one owner: P belongs to
      // Walk right, so for Play the actions differ while the letter is the same.
      EXPECT_EQ(actionInfo(*ownerOfOwnKey(*code, names)).key, info.key) << own;
    }
  }
  // The pad_ prefix belongs to settings entries; this lookup takes the bare action name.
  EXPECT_EQ(findAction("pad_jump"), std::nullopt);
}

}  // namespace
}  // namespace vexar::port::input
