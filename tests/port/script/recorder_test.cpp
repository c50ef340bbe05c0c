// A capsule's key lines: every key the game can receive comes back from the line written for it,
// and the waits before keys keep their time to the nanosecond.
#include "port/script/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pc/key_names.h"
#include "port/script/script.h"

namespace vexar::script {
namespace {

TEST(KeyRecorder, EveryKeyComesBackFromItsScriptLine) {
  // Every named key, F1 (0 and a scan code no name gives), a code 0 alone, and every byte.
  std::vector<std::string> keys = {std::string("\0;", 2), std::string("\0\0", 2)};
  for (const pc::KeyName& named : pc::keyNames()) keys.push_back(named.key.text());
  for (int code = 1; code < 256; ++code) keys.emplace_back(1, static_cast<char>(code));
  for (const std::string& key : keys) {
    const std::string line = keyCommand(pc::PcKey::of(key));
    std::vector<ScriptError> errors;
    const Script script = parseScript(line, "r.vxs", errors);
    ASSERT_TRUE(errors.empty()) << line << ": " << errors[0].message;
    ASSERT_EQ(script.commands.size(), 1u) << line;
    ASSERT_EQ(script.commands[0].keys.size(), 1u) << line;
    EXPECT_EQ(script.commands[0].keys[0].text(), key) << line;
  }
  EXPECT_EQ(keyCommand("p"), "key p");
  EXPECT_EQ(keyCommand("\r"), "key ENTER");
  EXPECT_EQ(keyCommand("#"), "type \"#\"");
}

TEST(KeyRecorder, UntilLinesKeepTheTimeToTheNanosecond) {
  EXPECT_EQ(untilTimeCommand(12'345'678'901, 0), "until time >= 12.345678901 within 72");
  EXPECT_EQ(untilTimeCommand(1'000'000'005, 999'000'000), "until time >= 1.000000005 within 60");
  EXPECT_EQ(untilTimeCommand(0, 0), "until time >= 0.000000000 within 60");
  // A gap past the longest `within` (a game left running for days) goes a day at a time first.
  EXPECT_EQ(untilTimeCommand(86'340'000'000'000, 0), "until time >= 86340.000000000 within 86400");
  EXPECT_EQ(untilTimeCommand(200'000'000'000'000, 1'000'000'000),
            "wait 86400\nwait 86400\nuntil time >= 200000.000000000 within 27259");
}

TEST(CapsuleHeader, NamesWhatHelpedTheRun) {
  // A straight run's line is the one every capsule has had; a helped run's names its helps.
  struct Case {
    session::Assists assists;
    std::string line;
  };
  const Case cases[] = {
      {{}, "# save states: not used"},
      {{.saveStates = true}, "# assisted: save states"},
      {{.rewind = true}, "# assisted: rewind"},
      {{.slowMotion = true}, "# assisted: slow motion"},
      {{.frameAdvance = true}, "# assisted: frame advance"},
      {{.saveStates = true, .slowMotion = true, .frameAdvance = true},
       "# assisted: save states, slow motion, frame advance"},
  };
  for (const Case& c : cases) {
    const std::string header = capsuleHeader("1.0.0", "2027-01-05T02:30:00Z", nullptr, c.assists);
    EXPECT_EQ(header, "# vexar capsule 1\n# version: 1.0.0\n# date: 2027-01-05T02:30:00Z\n" +
                          c.line + "\n");
  }
}

}  // namespace
}  // namespace vexar::script
