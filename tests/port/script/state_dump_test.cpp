// The dump and the conditions name every field of the game state record.
#include "port/script/state_dump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "port/script/state_fields.h"
#include "port/session/state_hash.h"

namespace vexar::script {
namespace {

// The record's fields, written out here on purpose: a field added to GameState without being
// added to the table fails this test.
const std::vector<std::string> kGameStateFields = {"soundEffectsOn",
                                                   "gameSpeed",
                                                   "menuCursorRow",
                                                   "score",
                                                   "lives",
                                                   "sector",
                                                   "room",
                                                   "outcome",
                                                   "quitToMenu",
                                                   "power",
                                                   "powerMark",
                                                   "diskCodes",
                                                   "diskInRoom",
                                                   "secondDiskInRoom",
                                                   "heroX",
                                                   "heroY",
                                                   "heroFloorY",
                                                   "walkingLeft",
                                                   "walkingRight",
                                                   "stepLeftPending",
                                                   "stepRightPending",
                                                   "jumpRequested",
                                                   "jumpDx",
                                                   "jumpStop",
                                                   "lastKey",
                                                   "bugX",
                                                   "bugY",
                                                   "bugStep",
                                                   "bugLeft",
                                                   "bugRight",
                                                   "secondBugX",
                                                   "secondBugStep",
                                                   "bugTurn",
                                                   "targetX",
                                                   "targetY",
                                                   "dropPending",
                                                   "fallPending"};

// The comparison is of whole vectors, so it covers the number of names and their order too, not
// just their presence. The order matters again in the dump test below, which looks for the fields
// in the JSON in this same sequence.
TEST(StateFields, TheTableNamesEveryFieldOfTheRecord) {
  std::vector<std::string> names;
  for (const StateField& field : stateFields()) names.emplace_back(field.name);
  EXPECT_EQ(names, kGameStateFields);
}

// Numbers go in through the members of the record and come out through the table, so two rows that
// read each other's field, or one field read by two rows, show up as a wrong number.
TEST(StateFields, EachNameReadsItsOwnField) {
  // Give every numeric field a different value, through the record itself, and read each back.
  GameState state;
  // A setter for each numeric field, whatever its type (the sector and the outcome are enums).
  auto set = [](auto& field) {
    // The capture refers to the member of `state` itself, not to the parameter of the outer
    // lambda, so the setter stays usable after `set` has returned. `state` has to outlive the
    // setters.
    return std::function<void(int)>([&field](int value) {
      // decltype(field) is a reference type here, so the reference is stripped before the cast.
      // The cast must be explicit because an int does not convert to an enum by itself. A field
      // has to be able to hold the number it is given, up to 135; a bool would keep 1 and fail the
      // read back.
      field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    });
  };
  // The setters stand in the table's order with lastKey left out, since it holds text. Setter and
  // table row are matched by position alone, so a new numeric field has to be inserted here at the
  // same place as in the table.
  const std::function<void(int)> numbers[] = {set(state.soundEffectsOn),
                                              set(state.gameSpeed),
                                              set(state.menuCursorRow),
                                              set(state.score),
                                              set(state.lives),
                                              set(state.sector),
                                              set(state.room),
                                              set(state.outcome),
                                              set(state.quitToMenu),
                                              set(state.power),
                                              set(state.powerMark),
                                              set(state.diskCodes),
                                              set(state.diskInRoom),
                                              set(state.secondDiskInRoom),
                                              set(state.heroX),
                                              set(state.heroY),
                                              set(state.heroFloorY),
                                              set(state.walkingLeft),
                                              set(state.walkingRight),
                                              set(state.stepLeftPending),
                                              set(state.stepRightPending),
                                              set(state.jumpRequested),
                                              set(state.jumpDx),
                                              set(state.jumpStop),
                                              set(state.bugX),
                                              set(state.bugY),
                                              set(state.bugStep),
                                              set(state.bugLeft),
                                              set(state.bugRight),
                                              set(state.secondBugX),
                                              set(state.secondBugStep),
                                              set(state.bugTurn),
                                              set(state.targetX),
                                              set(state.targetY),
                                              set(state.dropPending),
                                              set(state.fallPending)};
  int value = 100;
  // Hands out consecutive numbers: soundEffectsOn gets 100, gameSpeed 101, and so on to
  // fallPending with 135.
  for (const auto& number : numbers) number(value++);
  state.lastKey = "q";
  // The count starts over, so that the walk through the table expects the numbers in the order
  // they were given out.
  value = 100;
  for (const StateField& field : stateFields()) {
    // The text row does not advance the count: jumpStop is expected to read 123, lastKey is then
    // compared with "q", and bugX after it reads 124.
    if (field.isText()) {
      EXPECT_EQ(field.text(state), "q");
    } else {
      EXPECT_EQ(field.number(state), value++) << field.name;
    }
  }
  // 36 numeric rows starting at 100 end at 136. A numeric row missing from the end of the table
  // would pass the loop unnoticed and is caught here.
  EXPECT_EQ(value, 136);
}

// Sets a few fields to values that are awkward to print (a negative number, a NUL in a string, an
// enum, a time with more digits than are shown) and checks the text they become.
TEST(StateDump, EveryFieldThenTimeFrameSceneAndHash) {
  pc::Pc pc;
  Game game(pc);
  game.state.score = 1000;
  game.state.bugStep = -2;
  // The length is given because the text begins with a NUL; built from the bare literal, the
  // string would end there and be empty.
  game.state.lastKey = std::string("\0H", 2);
  game.state.sector = Sector::One;
  game.scene = Scene::Sector1Loop;
  game.frame = 7;
  // 3.141592653 s has to appear as 3.141593 below: the dump rounds to six decimals, where cutting
  // would give 3.141592.
  pc.clock.spend(3'141'592'653);
  const std::string json = dumpStateJson(game);

  std::size_t at = 0;
  for (const std::string& name : kGameStateFields) {
    // Each search starts where the previous name was found, so a field printed ahead of its
    // predecessor counts as missing. The line break, the indent and the closing quote are part of
    // the pattern, which keeps "power" from matching "powerMark".
    const std::size_t found = json.find("\n  \"" + name + "\": ", at);
    // Must stop the test on failure, as `at` would otherwise become npos and make the searches for
    // the remaining names fail as well.
    ASSERT_NE(found, std::string::npos) << name << " missing or out of order";
    at = found;
  }
  EXPECT_NE(json.find("\"score\": 1000,"), std::string::npos);
  EXPECT_NE(json.find("\"bugStep\": -2,"), std::string::npos);
  // The NUL is written as an escape and the H after it survives, so the string is dumped by its
  // length and not up to its first NUL.
  EXPECT_NE(json.find("\"lastKey\": \"\\u0000H\","), std::string::npos);
  EXPECT_NE(json.find("\"time\": 3.141593,"), std::string::npos);
  EXPECT_NE(json.find("\"frame\": 7,"), std::string::npos);
  EXPECT_NE(json.find("\"scene\": \"sector1\",\n"), std::string::npos);
  // The pattern takes in the closing brace and the final line break, which makes the hash the last
  // member, with no comma after it.
  EXPECT_NE(json.find("\"hash\": \"" + session::hashText(session::stateHash(game)) + "\"\n}\n"),
            std::string::npos);
  EXPECT_EQ(json.front(), '{');
}

// jsonString returns the text with its surrounding quotes, so an empty string gives two quote
// characters. A carriage return takes the general four-digit form with capital hex digits, not
// JSON's short \r.
TEST(StateDump, JsonStringsEscapeEverythingOutsidePrintableAscii) {
  EXPECT_EQ(jsonString(""), "\"\"");
  EXPECT_EQ(jsonString("p"), "\"p\"");
  EXPECT_EQ(jsonString("\r"), "\"\\u000D\"");
  EXPECT_EQ(jsonString("\x1b"), "\"\\u001B\"");
  // Quote and backslash are printable but would break the JSON string, so they get a backslash in
  // front instead of a numeric escape.
  EXPECT_EQ(jsonString("\"\\"), "\"\\\"\\\\\"");
  // Bytes from 0x7F up are escaped one by one by their value, without being decoded as UTF-8.
  // Where char is signed, 0xE9 is negative and must be widened as unsigned to come out as 00E9.
  EXPECT_EQ(jsonString("\x7f\xe9"), "\"\\u007F\\u00E9\"");
}

}  // namespace
}  // namespace vexar::script
