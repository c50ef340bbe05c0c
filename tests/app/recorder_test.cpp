// --record: the script it writes gives back every key, and a headless run of it reproduces the
// recorded game exactly (state, frames, tones).
#include "app/recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/output_file.h"
#include "app/program.h"
#include "app/script.h"
#include "app/state_dump.h"
#include "game/platform/backend.h"
#include "game/platform/headless/tone_output.h"
#include "game/platform/platform_error.h"

namespace vexar::app {
namespace {

namespace fs = std::filesystem;

TEST(KeyRecorder, EveryKeyComesBackFromItsScriptLine) {
  std::vector<std::string> keys = {"\r",
                                   "\x1b",
                                   " ",
                                   std::string("\0H", 2),
                                   std::string("\0P", 2),
                                   std::string("\0K", 2),
                                   std::string("\0M", 2),
                                   std::string("\0;", 2),
                                   std::string("\0\0", 2)};
  for (int code = 1; code < 256; ++code) keys.emplace_back(1, static_cast<char>(code));
  for (const std::string& key : keys) {
    const std::string line = keyCommand(key);
    std::vector<ScriptError> errors;
    const Script script = parseScript(line, "r.vxs", errors);
    ASSERT_TRUE(errors.empty()) << line << ": " << errors[0].message;
    ASSERT_EQ(script.commands.size(), 1u) << line;
    EXPECT_EQ(script.commands[0].keys, std::vector<std::string>{key}) << line;
  }
  EXPECT_EQ(keyCommand("p"), "key p");
  EXPECT_EQ(keyCommand("\r"), "key ENTER");
  EXPECT_EQ(keyCommand("#"), "type \"#\"");
}

TEST(KeyRecorder, UntilLinesKeepTheTimeToTheNanosecond) {
  EXPECT_EQ(untilTimeCommand(12'345'678'901, 0), "until time >= 12.345678901 within 72");
  EXPECT_EQ(untilTimeCommand(1'000'000'005, 999'000'000), "until time >= 1.000000005 within 60");
  EXPECT_EQ(untilTimeCommand(0, 0), "until time >= 0.000000000 within 60");
}

// Stands in for the window: presses planned keys at the first checkpoint at or after their
// times, tells the recorder the game time of that checkpoint, and closes at `end_ns`.
class ScriptedHost : public platform::Backend {
 public:
  ScriptedHost(std::vector<std::pair<int64_t, std::string>> plan, int64_t end_ns,
               KeyRecorder& recorder)
      : plan_(std::move(plan)), end_ns_(end_ns), recorder_(recorder) {}
  void attach(platform::Machine& machine) override { machine_ = &machine; }
  void onCheckpoint() override {
    const int64_t now_ns = machine_->clock.now_ns();
    if (now_ns >= end_ns_) throw platform::RunStopped{0};
    while (next_ < plan_.size() && plan_[next_].first <= now_ns) {
      machine_->keyboard.press(plan_[next_].second);
      recorder_.keyReceived(plan_[next_].second, now_ns);
      ++next_;
    }
  }

 private:
  std::vector<std::pair<int64_t, std::string>> plan_;
  std::size_t next_ = 0;
  int64_t end_ns_;
  KeyRecorder& recorder_;
  platform::Machine* machine_ = nullptr;
};

TEST(KeyRecorder, AHeadlessRunOfTheRecordingReproducesTheGame) {
  const fs::path dir = fs::temp_directory_path() / ("vexar-record-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string recording = (dir / "keys.vxs").string();

  // Leave the credits, start a game, walk, step, jump, turn; odd times on purpose.
  const std::vector<std::pair<int64_t, std::string>> plan = {
      {1'000'000'123, "\r"}, {11'500'000'007, "p"}, {12'300'000'000, "o"},
      {13'100'000'999, "#"}, {13'900'000'000, " "}, {15'250'000'000, "p"},
      {16'000'000'000, "w"}, {16'000'000'000, "w"}, {17'777'777'777, " "},
  };
  const int64_t end_ns = 24'000'000'000;
  KeyRecorder recorder;
  ASSERT_FALSE(recorder.open(recording).has_value());
  std::string recordedDump;
  std::vector<platform::ToneSegment> recordedTones;
  {
    platform::Machine machine;
    Game game(machine);
    ScriptedHost host(plan, end_ns, recorder);
    host.attach(machine);
    machine.clock.setListener(&host);
    EXPECT_THROW(runGame(game), platform::RunStopped);
    machine.clock.setListener(nullptr);
    EXPECT_GT(game.frame, 50);  // the game was played, not left in a menu
    recordedDump = dumpStateJson(game);
    recordedTones = machine.speaker.timeline();
    ASSERT_FALSE(recorder.finish(machine.clock.now_ns()).has_value());
  }

  // The replay: the recording, with a dump of the state where it ends.
  std::string reason;
  std::optional<std::string> script = readWholeFile(recording, reason);
  ASSERT_TRUE(script.has_value()) << reason;
  const std::string replayDump = (dir / "replay.json").string();
  const std::string replayTones = (dir / "replay.csv").string();
  ASSERT_FALSE(writeWholeFile(recording, *script + "dump " + replayDump + "\n").has_value());
  std::ostringstream out, err;
  const std::vector<std::string_view> args = {"--headless", "--script", recording, "--tones",
                                              replayTones};
  ASSERT_EQ(runProgram(args, out, err), 0) << err.str() << "\n" << *script;

  std::optional<std::string> dump = readWholeFile(replayDump, reason);
  ASSERT_TRUE(dump.has_value()) << reason;
  EXPECT_EQ(*dump, recordedDump);
  const std::string recordedTonesFile = (dir / "recorded.csv").string();
  ASSERT_TRUE(platform::writeToneList(recordedTonesFile, recordedTones, reason)) << reason;
  EXPECT_EQ(readWholeFile(replayTones, reason), readWholeFile(recordedTonesFile, reason));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vexar::app
