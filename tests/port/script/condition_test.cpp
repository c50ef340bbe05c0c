// Conditions against a game's state: every subject, every operator, and the messages' values.
#include "port/script/condition.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "port/script/script.h"
#include "port/session/state_hash.h"

namespace vexar::script {
namespace {

// Gets a condition by parsing a one-line script, so these tests cover the parser's reading of the
// text as well as the check itself. A parse error is recorded as a failure without stopping the
// test, and the empty-commands case then yields a default Condition instead of indexing an empty
// vector.
Condition conditionOf(const std::string& text) {
  std::vector<ScriptError> errors;
  const Script script = parseScript("expect " + text, "t.vxs", errors);
  EXPECT_TRUE(errors.empty()) << text;
  return script.commands.empty() ? Condition{} : script.commands[0].condition;
}

// GoogleTest builds a new fixture for each test, so a test may change the scene or draw on the
// screen without affecting the others.
class ConditionTest : public ::testing::Test {
 protected:
  ConditionTest() {
    game.state.heroX = 310;
    game.state.bugStep = -2;
    game.state.score = 1'234'567;
    // The length is given because the key starts with a NUL byte; built from the bare literal, the
    // string would end there and be empty.
    game.state.lastKey = std::string("\0H", 2);
    game.state.sector = Sector::Two;
    game.scene = Scene::RestartAfterLoss;
    game.frame = 41;
    // 12.5 s in nanoseconds, the value the time conditions below are measured against.
    pc.clock.spend(12'500'000'000);
  }
  // Declared before the game, which is constructed from it and is destroyed first.
  pc::Pc pc;
  Game game{pc};
};

TEST_F(ConditionTest, HoldsOrNot) {
  struct Case {
    std::string condition;
    bool holds;
  };
  // Numeric rows sit on or next to the fixture's values to catch an operator that is off by one.
  // For time the step is one nanosecond: 12.500000001 must parse to 12,500,000,001 ns and not be
  // rounded to 12.5.
  const std::vector<Case> cases = {
      {"heroX = 310", true},
      {"heroX != 310", false},
      {"heroX < 310", false},
      {"heroX <= 310", true},
      {"heroX > 309", true},
      {"heroX >= 311", false},
      {"bugStep = -2", true},
      {"bugStep < 0", true},
      {"score = 1234567", true},
      {"score > 1234566", true},
      {"frame = 41", true},
      {"frame >= 42", false},
      {"time >= 12.5", true},
      {"time > 12.5", false},
      {"time < 12.500000001", true},
      {"time = 12.5", true},
      {"time >= 12.500000001", false},
      // A restart after a lost life belongs to its sector.
      {"scene = sector2", true},
      {"scene != sector2", false},
      {"scene = sector1", false},
      {"lastKey = \"\\x00H\"", true},
      {"lastKey != \"\"", true},
      {"lastKey = \"H\"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkCondition(conditionOf(c.condition), game).holds, c.holds) << c.condition;
  }
}

TEST_F(ConditionTest, ActualValuesAsMessagesShowThem) {
  struct Case {
    std::string condition;
    std::string actual;
    std::string described;
  };
  // Every condition here fails against the fixture, the case in which a message needs the actual
  // value. Time is shown with six decimals, and a NUL in a key as \x00.
  const std::vector<Case> cases = {
      {"heroX = 308", "310", "heroX = 308"},
      {"time >= 13", "12.500000", "time >= 13"},
      {"frame > 100", "41", "frame > 100"},
      {"scene = menu", "sector2", "scene = menu"},
      {"lastKey = \"p\"", "\"\\x00H\"", "lastKey = \"p\""},
  };
  for (const Case& c : cases) {
    const Condition condition = conditionOf(c.condition);
    EXPECT_EQ(checkCondition(condition, game).actual, c.actual) << c.condition;
    EXPECT_EQ(describeCondition(condition), c.described);
  }
}

TEST_F(ConditionTest, HashIsTheStateHashInSixteenHexDigits) {
  const std::string hash = session::hashText(session::stateHash(game));
  EXPECT_TRUE(checkCondition(conditionOf("hash = " + hash), game).holds);
  std::string upper = hash;
  // The cast matters because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(checkCondition(conditionOf("hash = " + upper), game).holds);
  // Written in capitals on purpose: the description below must come back in lower case.
  const Condition other = conditionOf("hash = 0123456789ABCDEF");
  EXPECT_FALSE(checkCondition(other, game).holds);
  EXPECT_EQ(checkCondition(other, game).actual, hash);
  EXPECT_EQ(describeCondition(other), "hash = 0123456789abcdef");
  EXPECT_TRUE(checkCondition(conditionOf("hash != 0123456789abcdef"), game).holds);
  // One pixel is enough to change it.
  pc.screen.openScreen();
  pc.screen.plotPoint(160, 100);
  // The text in hash dates from before the drawing, so it must no longer match.
  EXPECT_FALSE(checkCondition(conditionOf("hash = " + hash), game).holds);
}

TEST_F(ConditionTest, StartUpIsTheCreditsScene) {
  game.scene = Scene::StartUp;
  EXPECT_TRUE(checkCondition(conditionOf("scene = credits"), game).holds);
}

}  // namespace
}  // namespace vexar::script
