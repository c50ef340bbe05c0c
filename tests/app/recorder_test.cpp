// --record and --verify through the program: a headless run of a capsule reproduces the
// recorded game exactly (state, frames, tones), --verify passes it, and fails it once a single
// wait is moved by one tick. (The capsule's key lines alone: tests/port/script.)
#include "port/script/recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/tone_output.h"
#include "game/pc/backend.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#include "port/script/output_file.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"
#include "port/script/state_dump.h"
#include "port/script/tokens.h"
#include "port/session/session.h"
#include "tests/kit/temp_folder.h"

namespace vexar::script {
namespace {

namespace fs = std::filesystem;

using KeyPlan = std::vector<std::pair<int64_t, std::string>>;

// Stands in for the window: presses planned keys at the first checkpoint at or after their
// times, and closes at `end_ns`.
class ScriptedHost : public pc::Backend {
 public:
  ScriptedHost(KeyPlan plan, int64_t end_ns) : plan_(std::move(plan)), end_ns_(end_ns) {}
  void attach(pc::Pc& pc) override { pc_ = &pc; }
  void onCheckpoint() override {
    const int64_t now_ns = pc_->clock.now_ns();
    if (now_ns >= end_ns_) throw pc::RunStopped{};
    while (next_ < plan_.size() && plan_[next_].first <= now_ns) {
      pc_->keyboard.press(pc::PcKey::of(plan_[next_].second));
      ++next_;
    }
  }

 private:
  KeyPlan plan_;
  std::size_t next_ = 0;
  int64_t end_ns_ = 0;
  pc::Pc* pc_ = nullptr;
};

// Plays the game under a ScriptedHost as the window does (playInWindow) while recording a
// capsule, then replays and verifies the capsule through the whole program.
class Capsules : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void record(const KeyPlan& plan, int64_t end_ns) {
    CapsuleRecorder recorder;
    ASSERT_TRUE(recorder.open(path("run.vxs")).ok());
    pc::Pc pc;
    Game game(pc);
    ScriptedHost host(plan, end_ns);
    session::SessionOptions options;
    options.keepFirstAtTime = true;
    session::Session session(game, options);
    std::ostringstream errors;
    const pc::RunEnd end = playInWindow(game, host, nullptr, session, &recorder, errors);
    ASSERT_NE(end.how, pc::RunEnd::How::InternalError) << end.error;
    ASSERT_EQ(errors.str(), "");
    recordedEnded = pc.ended();
    recordedFrames = game.frame;
    recordedDump = dumpStateJson(game);
    ASSERT_TRUE(pc::writeToneList(path("recorded.csv"), pc.speaker.timeline()));
    capsule = file("run.vxs").value_or("");
  }

  // Runs the program on `args`; its exit status, and what it wrote.
  int program(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    std::vector<std::string_view> views(args.begin(), args.end());
    return app::runProgram(views, out, err);
  }

  // Replays the capsule headless with a dump after its closing lines.
  int replay() {
    EXPECT_TRUE(
        writeWholeFile(path("replay.vxs"), capsule + "dump " + path("replay.json") + "\n").ok());
    return program({"--headless", "--script", path("replay.vxs"), "--tones", path("replay.csv")});
  }

  int verify(const std::string& text) {
    EXPECT_TRUE(writeWholeFile(path("check.vxs"), text).ok());
    return program({"--verify", path("check.vxs")});
  }

  std::optional<std::string> file(const std::string& name) const {
    Result<std::string> text = readWholeFile(path(name));
    if (!text) return std::nullopt;
    return std::move(*text);
  }

  vexar::testing::TempFolder temp_;
  const fs::path dir_ = temp_.path();
  bool recordedEnded = false;
  int64_t recordedFrames = 0;
  std::string recordedDump, capsule;
  std::ostringstream out, err;
};

// Leave the credits, start a game, walk, step, jump, turn; odd times on purpose, and two keys at
// one checkpoint.
const KeyPlan kPlayed = {{1'000'000'123, "\r"}, {11'500'000'007, "p"}, {12'300'000'000, "o"},
                         {13'100'000'999, "#"}, {13'900'000'000, " "}, {15'250'000'000, "p"},
                         {16'000'000'000, "w"}, {16'000'000'000, "w"}, {17'777'777'777, " "}};

TEST_F(Capsules, AClosedWindowsCapsuleReplaysToTheSameStateAndTonesAndVerifies) {
  record(kPlayed, 24'000'000'000);
  ASSERT_FALSE(recordedEnded);
  EXPECT_GT(recordedFrames, 50);  // the game was played, not left in a menu
  EXPECT_TRUE(capsule.starts_with("# vexar capsule 1\n# version: ")) << capsule;
  EXPECT_NE(capsule.find("\n# game speed: Slow\n# sound effects: on\n# save states: not used\n"),
            std::string::npos)
      << capsule;
  // The window closed at the first checkpoint after 24 s, in play.
  EXPECT_NE(capsule.find("\nuntil time >= 24.0"), std::string::npos) << capsule;
  EXPECT_NE(capsule.find(" within 66\nexpect score = 0\nexpect sector = 1\nexpect frame = "),
            std::string::npos)
      << capsule;

  ASSERT_EQ(replay(), 0) << err.str() << "\n" << capsule;
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(file("replay.json"), recordedDump);
  EXPECT_EQ(file("replay.csv"), file("recorded.csv"));

  ASSERT_EQ(verify(capsule), 0) << err.str() << "\n" << capsule;
  EXPECT_EQ(out.str(), "verified: score 0, sector 1, 24.0 s of play\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(Capsules, AGameLeftFromTheMenuReplaysWithoutAWordAndVerifies) {
  // Leave the credits, turn the sound effects off and back on, leave the program.
  record({{1'500'000'000, "\r"},
          {11'000'000'000, "e"},
          {11'700'000'000, "e"},
          {12'400'000'000, "\x1b"}},
         60'000'000'000);
  ASSERT_TRUE(recordedEnded);
  EXPECT_NE(capsule.find("\nuntil scene = exit within 60\n"), std::string::npos) << capsule;
  ASSERT_EQ(replay(), 0) << err.str() << "\n" << capsule;
  // The closing lines and the dump after them read the state the game ended in.
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(file("replay.json"), recordedDump);
  EXPECT_EQ(file("replay.csv"), file("recorded.csv"));
  EXPECT_EQ(verify(capsule), 0) << err.str();
}

TEST_F(Capsules, EveryFormOfTheHeadersLineOnHelpsVerifies) {
  // A straight run's line, the line of capsules written before the helps were named, the named
  // helps, and none at all: the header is comments, and --verify takes each alike.
  record(kPlayed, 24'000'000'000);
  const std::string straight = "# save states: not used\n";
  const std::size_t at = capsule.find(straight);
  ASSERT_NE(at, std::string::npos) << capsule;
  for (const std::string line :
       {"# save states: not used\n", "# save states: used\n", "# assisted: save states\n",
        "# assisted: save states, rewind, slow motion, frame advance\n", "# assisted: slow motion\n",
        ""}) {
    std::string text = capsule;
    text.replace(at, straight.size(), line);
    EXPECT_EQ(verify(text), 0) << "with '" << line << "': " << err.str();
  }
}

TEST_F(Capsules, OneWaitMovedByOneTickFailsAtTheClosingLines) {
  record(kPlayed, 24'000'000'000);
  // The second walk to the right starts one tick (1/18.2 s) later. (Not every key moved by a
  // tick changes the run: one typed ahead of the first pass, or a standing jump whose landing
  // is the same, gives the same end, and the capsule rightly still verifies.)
  const std::size_t key = capsule.rfind("\nkey p\n");
  ASSERT_NE(key, std::string::npos) << capsule;
  const std::size_t until = capsule.rfind("\nuntil time >= ", key) + 1;
  const std::size_t number = until + std::string("until time >= ").size();
  const std::size_t numberEnd = capsule.find(' ', number);
  const double time_s = std::stod(capsule.substr(number, numberEnd - number));
  std::string tampered = capsule;
  tampered.replace(number, numberEnd - number,
                   formatSeconds(static_cast<int64_t>((time_s + 1 / 18.2065) * 1e9), 9));
  EXPECT_EQ(verify(tampered), 1);
  EXPECT_EQ(out.str(), "");
  // The first closing check that fails is named at its line, with what the replay gave.
  const std::string prefix = path("check.vxs") + ":";
  ASSERT_TRUE(err.str().starts_with(prefix)) << err.str();
  const int line = std::stoi(err.str().substr(prefix.size()));
  std::istringstream lines(tampered);
  std::string text;
  for (int n = 0; n < line; ++n) std::getline(lines, text);
  ASSERT_TRUE(text.starts_with("expect ")) << "line " << line << ": " << text;
  const std::string name = text.substr(7, text.find(' ', 7) - 7);
  EXPECT_NE(err.str().find(": expected " + name + " = "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(", got "), std::string::npos) << err.str();
}

TEST_F(Capsules, WhatIsNoCompleteCapsuleIsABadFile) {
  record({{1'500'000'000, "\r"}, {11'000'000'000, "e"}}, 12'000'000'000);
  const std::string keysOnly = capsule.substr(0, capsule.find("# The end of the run"));
  const auto lines = [](const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  };
  struct Case {
    std::string text;
    std::string message;  // after FILE:
  };
  const std::vector<Case> cases = {
      {"", "1: not a vexar capsule (its first line is not \"# vexar capsule 1\")"},
      {"key ENTER\n", "1: not a vexar capsule"},
      {"# vexar capsule 2\n" + capsule.substr(capsule.find('\n') + 1),
       "1: unknown capsule version \"2\" (this vexar reads version 1)"},
      {keysOnly, std::to_string(lines(keysOnly)) +
                     ": incomplete capsule: it ends without its closing expect lines"},
      {capsule.substr(0, capsule.find("expect hash")),
       std::to_string(lines(capsule) - 1) +
           ": incomplete capsule: its closing lines lack expect hash"},
      {"# vexar capsule 1\nkey ENTER\njump\nexpect score = 0\n", "3: unknown command 'jump'"},
      {"# vexar capsule 1\nscreenshot /tmp/x.png\nexpect score = 0\n",
       "2: a capsule holds keys, waits and checks only, not \"screenshot /tmp/x.png\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verify(c.text), 2) << c.text;
    EXPECT_TRUE(err.str().starts_with(path("check.vxs") + ":" + c.message)) << err.str();
  }
  EXPECT_EQ(program({"--verify", path("none.vxs")}), 2);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
}

TEST_F(Capsules, KeysReachTheFileAsTheyArriveAndTheClosingLinesAtTheEnd) {
  CapsuleRecorder recorder;
  ASSERT_TRUE(recorder.open(path("live.vxs")).ok());
  pc::Pc pc;
  Game game(pc);
  session::SessionOptions options;
  options.keepFirstAtTime = true;
  session::Session session(game, options);
  std::string seenMidRun;
  // A host that presses keys and, at 11 s, reads the file as a kill would leave it.
  class Host : public pc::Backend {
   public:
    Host(std::string& seen, const std::string& file) : seen_(seen), file_(file) {}
    void attach(pc::Pc& pc) override { pc_ = &pc; }
    void onCheckpoint() override {
      const int64_t now_ns = pc_->clock.now_ns();
      if (step_ == 0 && now_ns >= 1'000'000'000) pc_->keyboard.press("\r"), ++step_;
      if (step_ == 1 && now_ns >= 10'000'000'000) pc_->keyboard.press("s"), ++step_;
      if (step_ == 2 && now_ns >= 11'000'000'000) {
        Result<std::string> text = readWholeFile(file_);
        seen_ = text ? std::move(*text) : "";
        throw pc::RunStopped{};
      }
    }

   private:
    std::string& seen_;
    std::string file_;
    pc::Pc* pc_ = nullptr;
    int step_ = 0;
  } host(seenMidRun, path("live.vxs.part"));
  std::ostringstream errors;
  playInWindow(game, host, nullptr, session, &recorder, errors);
  // Beside the file while the run goes on, in its place at the end.
  EXPECT_FALSE(fs::exists(path("live.vxs.part")));
  EXPECT_TRUE(seenMidRun.starts_with("# vexar capsule 1\n")) << seenMidRun;
  EXPECT_NE(seenMidRun.find("\nkey ENTER\nuntil time >= 10.0"), std::string::npos) << seenMidRun;
  EXPECT_TRUE(seenMidRun.ends_with(" within 69\nkey s\n")) << seenMidRun;
  EXPECT_EQ(seenMidRun.find("expect"), std::string::npos);
  capsule = file("live.vxs").value_or("");
  EXPECT_NE(capsule.find("\n# game speed: Fast\n"), std::string::npos) << capsule;
  EXPECT_EQ(verify(capsule), 0) << err.str();
}

TEST_F(Capsules, ARunThatWentBackRecordsTheKeysItEndedOnAndSaysSo) {
  // A headless script with --record: a snapshot, a detour, a restore, the run on.
  const std::string script =
      "key ENTER\nuntil scene = menu\nwait 1\nkey p\nframes 5\nsnapshot s\n"
      "key o\nframes 30\nkey SPACE\nframes 20\nrestore s\nkey SPACE\nframes 40\n";
  ASSERT_TRUE(writeWholeFile(path("played.vxs"), script).ok());
  ASSERT_EQ(program({"--headless", "--script", path("played.vxs"), "--record", path("run.vxs")}), 0)
      << err.str();
  capsule = file("run.vxs").value_or("");
  EXPECT_NE(capsule.find("\n# assisted: save states\n"), std::string::npos) << capsule;
  EXPECT_EQ(capsule.find("key o"), std::string::npos) << "the detour's keys are gone\n" << capsule;
  EXPECT_NE(capsule.find("key SPACE"), std::string::npos) << capsule;
  EXPECT_EQ(verify(capsule), 0) << err.str() << "\n" << capsule;
}

}  // namespace
}  // namespace vexar::script
