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
#include "game/pc/backend.h"
#include "game/whole_game.h"
#include "backends/headless/tone_output.h"
#include "game/pc/platform_error.h"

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
  int64_t end_ns_ = 0;
  KeyRecorder& recorder_;
  platform::Machine* machine_ = nullptr;
};

using KeyPlan = std::vector<std::pair<int64_t, std::string>>;

// Plays the game under a ScriptedHost while recording it, then replays the recording headless
// through the whole program, with a dump added at its end.
class RecordAndReplay : public ::testing::Test {
 protected:
  RecordAndReplay()
      : dir_(fs::temp_directory_path() / ("vexar-record-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~RecordAndReplay() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void record(const KeyPlan& plan, int64_t end_ns) {
    KeyRecorder recorder;
    ASSERT_FALSE(recorder.open(path("keys.vxs")).has_value());
    platform::Machine machine;
    Game game(machine);
    ScriptedHost host(plan, end_ns, recorder);
    host.attach(machine);
    machine.clock.setListener(&host);
    try {
      runGame(game);
    } catch (const platform::RunStopped&) {
    }
    machine.clock.setListener(nullptr);
    recordedEnded = machine.ended();
    recordedFrames = game.frame;
    recordedDump = dumpStateJson(game);
    std::string reason;
    ASSERT_TRUE(platform::writeToneList(path("recorded.csv"), machine.speaker.timeline(), reason));
    ASSERT_FALSE(recorder.finish(machine.clock.now_ns(), machine.ended()).has_value());
  }

  void replay() {
    std::string reason;
    std::optional<std::string> script = readWholeFile(path("keys.vxs"), reason);
    ASSERT_TRUE(script.has_value()) << reason;
    recording = *script;
    ASSERT_FALSE(
        writeWholeFile(path("keys.vxs"), recording + "dump " + path("replay.json") + "\n"));
    std::ostringstream out;
    const std::string script_path = path("keys.vxs"), tones_path = path("replay.csv");
    const std::vector<std::string_view> args = {"--headless", "--script", script_path, "--tones",
                                                tones_path};
    replayStatus = runProgram(args, out, replayErrors);
  }

  std::optional<std::string> file(const std::string& name) const {
    std::string reason;
    return readWholeFile(path(name), reason);
  }

  fs::path dir_;
  bool recordedEnded = false;
  int64_t recordedFrames = 0;
  std::string recordedDump, recording;
  int replayStatus = -1;
  std::ostringstream replayErrors;
};

TEST_F(RecordAndReplay, AClosedWindowReplaysToTheSameStateAndTones) {
  // Leave the credits, start a game, walk, step, jump, turn; odd times on purpose, and two keys
  // at one checkpoint.
  record({{1'000'000'123, "\r"},
          {11'500'000'007, "p"},
          {12'300'000'000, "o"},
          {13'100'000'999, "#"},
          {13'900'000'000, " "},
          {15'250'000'000, "p"},
          {16'000'000'000, "w"},
          {16'000'000'000, "w"},
          {17'777'777'777, " "}},
         24'000'000'000);
  ASSERT_FALSE(recordedEnded);
  EXPECT_GT(recordedFrames, 50);  // the game was played, not left in a menu
  replay();
  ASSERT_EQ(replayStatus, 0) << replayErrors.str() << "\n" << recording;
  EXPECT_EQ(file("replay.json"), recordedDump);
  EXPECT_EQ(file("replay.csv"), file("recorded.csv"));
}

TEST_F(RecordAndReplay, AGameLeftFromTheMenuEndsByItselfInTheReplayToo) {
  // Leave the credits, turn the sound effects off and back on, leave the program.
  record({{1'500'000'000, "\r"},
          {11'000'000'000, "e"},
          {11'700'000'000, "e"},
          {12'400'000'000, "\x1b"}},
         60'000'000'000);
  ASSERT_TRUE(recordedEnded);
  replay();
  ASSERT_EQ(replayStatus, 0) << replayErrors.str() << "\n" << recording;
  // The replay's game ended where the recording's did, before the last `until` could hold.
  EXPECT_NE(replayErrors.str().find("keys.vxs:"), std::string::npos) << replayErrors.str();
  EXPECT_NE(replayErrors.str().find("2 script line(s) not run"), std::string::npos);
  EXPECT_FALSE(file("replay.json").has_value());
  EXPECT_EQ(file("replay.csv"), file("recorded.csv"));
}

}  // namespace
}  // namespace vexar::app
