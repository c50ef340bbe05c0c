// The runner's timing against a toy play loop whose checkpoints are known exactly, and its
// failures with their messages and the reasons they stop the run.
#include "port/script/script_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/pc/platform_error.h"
#include "port/script/state_dump.h"

namespace vexar::script {
namespace {

using Stop = pc::StopReason;
constexpr std::optional<Stop> kEndedByItself = std::nullopt;

class RunnerTest : public ::testing::Test {
 protected:
  // Runs `text` against `body` (the game); returns why the run stopped, or kEndedByItself
  // when the body returned.
  std::optional<Stop> run(const std::string& text, const std::function<void()>& body) {
    std::vector<ScriptError> parseErrors;
    script = parseScript(text, "t.vxs", parseErrors);
    EXPECT_TRUE(parseErrors.empty());
    runner = std::make_unique<ScriptRunner>(script, game, backend, errors);
    backend.attach(pc);
    pc.clock.setListener(runner.get());
    try {
      body();
      return kEndedByItself;
    } catch (const pc::RunStopped& stopped) {
      return stopped.reason;
    }
  }

  // Runs `text` against `body` on a PC and a game of their own, for a table of cases that must
  // not share the fixture's: why the run stopped (or kEndedByItself), and the game time then.
  struct FreshRun {
    std::optional<Stop> status;
    int64_t end_ns = 0;
  };
  FreshRun runFresh(const std::string& text,
                    const std::function<void(pc::Pc&, Game&, ScriptRunner&)>& body) {
    pc::Pc freshPc;
    Game freshGame(freshPc);
    std::vector<ScriptError> parseErrors;
    const Script freshScript = parseScript(text, "t.vxs", parseErrors);
    ScriptRunner freshRunner(freshScript, freshGame, backend, errors);
    freshPc.clock.setListener(&freshRunner);
    FreshRun run{kEndedByItself};
    try {
      body(freshPc, freshGame, freshRunner);
    } catch (const pc::RunStopped& stopped) {
      run.status = stopped.reason;
    }
    run.end_ns = freshPc.clock.now_ns();
    return run;
  }

  // A play loop like the game's: playerFrame counts the frame, then reads its key (5 ms), then
  // the pass's logic (20 ms). Before it, one clearScreen at time 0 (5 ms), as start-up opens.
  // Checkpoints: 0, 5, 10, 30, 35, 55, 60, 80, ... ms.
  void playLoop(int passes = 100'000) {
    pc.screen.clearScreen();
    for (int pass = 0; pass < passes; ++pass) {
      game.frame += 1;
      keysRead.push_back(pc.keyboard.readKey());
      pc.clock.chargeLoopLogic();
    }
  }

  pc::Pc pc;
  Game game{pc};
  pc::HeadlessBackend backend;
  std::ostringstream errors;
  Script script;
  std::unique_ptr<ScriptRunner> runner;
  std::vector<std::string> keysRead;  // per frame
};

TEST_F(RunnerTest, WaitEndsAtTheFirstCheckpointAtOrAfterItsEnd) {
  struct Case {
    std::string wait;
    int64_t end_ns;
  };
  const std::vector<Case> cases = {
      {"0", 0},
      {"0.005", 5'000'000},
      {"0.006", 10'000'000},
      {"0.1", 105'000'000},
      {"0.105", 105'000'000},
      {"1", 1'005'000'000},
  };
  for (const Case& c : cases) {
    const FreshRun run = runFresh("wait " + c.wait, [](pc::Pc& freshPc, Game&, ScriptRunner&) {
      freshPc.screen.clearScreen();
      for (;;) {
        freshPc.keyboard.readKey();
        freshPc.clock.chargeLoopLogic();
      }
    });
    EXPECT_EQ(run.status, Stop::Finished);
    EXPECT_EQ(run.end_ns, c.end_ns) << "wait " << c.wait;
  }
}

TEST_F(RunnerTest, FramesStopsBeforeThePassReadsItsKey) {
  const std::optional<Stop> status =
      run("frames 1\n"
          "expect frame = 1\n"
          "key p\n"
          "frames 2\n"
          "expect frame = 3\n"
          "expect time = 0.055\n"
          "key q\n"
          "frames 1\n",
          [&] { playLoop(); });
  EXPECT_EQ(status, Stop::Finished) << errors.str();
  // Frame 1 read the p given before its readKey, frame 3 the q; the run stopped in frame 4
  // before its read.
  EXPECT_EQ(keysRead, (std::vector<std::string>{"p", "", "q"}));
}

TEST_F(RunnerTest, KeysBeyondFifteenWaitingAreDropped) {
  const std::optional<Stop> status =
      run("type \"abcdefghijklmnopq\"\nframes 20\n", [&] { playLoop(); });
  EXPECT_EQ(status, Stop::Finished);
  std::string read;
  for (const std::string& key : keysRead) read += key;
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST_F(RunnerTest, UntilHoldsAtTheFirstCheckpointWhereItIsTrue) {
  const std::optional<Stop> status =
      run("until frame >= 3\nexpect time = 0.055\n", [&] { playLoop(); });
  EXPECT_EQ(status, Stop::Finished) << errors.str();
}

TEST_F(RunnerTest, FailuresNameTheLineAndWhatWasThere) {
  struct Case {
    std::string script;
    Stop stop;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"frames 2\nexpect frame = 3\n", Stop::CheckFailed, "t.vxs:2: expected frame = 3, got 2\n"},
      {"wait 0.2\nexpect time < 0.2\n", Stop::CheckFailed,
       "t.vxs:2: expected time < 0.2, got 0.205000\n"},
      {"until frame = 1000 within 1.5\n", Stop::CheckFailed,
       "t.vxs:1: expected frame = 1000 within 1.5 s, got 61\n"},
      {"until frame = 5 within 0\n", Stop::CheckFailed,
       "t.vxs:1: expected frame = 5 within 0 s, got 0\n"},
      {"expect pixel 3 4 = 2\n", Stop::CheckFailed, "t.vxs:1: expected pixel 3 4 = 2, got 0\n"},
      {"expect lastKey = \"p\"\n", Stop::CheckFailed,
       "t.vxs:1: expected lastKey = \"p\", got \"\"\n"},
      {"screenshot no-such-folder/x.png\n", Stop::BadOutput,
       "t.vxs:1: cannot write no-such-folder/x.png: No such file or directory\n"},
      {"quit\nexpect frame = 99\n", Stop::Finished, ""},
  };
  for (const Case& c : cases) {
    errors.str("");
    const FreshRun run = runFresh(c.script, [](pc::Pc& freshPc, Game& freshGame, ScriptRunner&) {
      freshPc.screen.clearScreen();
      for (;;) {
        freshGame.frame += 1;
        freshPc.keyboard.readKey();
        freshPc.clock.chargeLoopLogic();
      }
    });
    EXPECT_EQ(run.status, c.stop) << c.script;
    EXPECT_EQ(errors.str(), c.message) << c.script;
  }
}

TEST_F(RunnerTest, FramesGiveUpAfterTenMinutesOfGameTime) {
  // A game that never begins a play-loop pass: a counted idle loop, forever.
  const std::optional<Stop> status = run("frames 1\n", [&] {
    for (;;) pc.clock.idle(1000);
  });
  EXPECT_EQ(status, Stop::CheckFailed);
  EXPECT_EQ(errors.str(), "t.vxs:1: expected frame >= 1 within 600 s, got 0\n");
  EXPECT_GE(pc.clock.now_ns(), 600'000'000'000);
  EXPECT_LT(pc.clock.now_ns(), 601'000'000'000);
}

TEST_F(RunnerTest, ExpectTextComparesGlyphsInAnyColour) {
  const auto drawText = [&] {
    pc.screen.openScreen();
    pc.screen.setTextColour(pc::kMagenta);
    pc.screen.locateText(3, 5);
    pc.screen.printText("Hi!", false);
    for (;;) pc.keyboard.readKey();
  };
  EXPECT_EQ(run("wait 0.02\nexpect text 3 5 \"Hi!\"\nexpect text 3 4 \" Hi\"\n", drawText),
            Stop::Finished)
      << errors.str();
  EXPECT_EQ(run("wait 0.02\nexpect text 3 5 \"Ho!\"\n", drawText), Stop::CheckFailed);
  EXPECT_EQ(errors.str(), "t.vxs:2: expected text 3 5 \"Ho!\", got \"Hi!\"\n");
}

TEST_F(RunnerTest, AGameEndingByItselfLeavesTheRestUnrun) {
  const std::optional<Stop> status =
      run("key p\nwait 10\nexpect frame = 99\n", [&] { playLoop(2); });
  EXPECT_EQ(status, kEndedByItself);
  EXPECT_EQ(runner->commandsLeft(), 2u);
  EXPECT_EQ(runner->nextLine(), 2);
  EXPECT_EQ(keysRead, (std::vector<std::string>{"p", ""}));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(RunnerTest, AfterTheGameEndedTheWaitingCommandAndTheChecksAfterItSeeTheFinalState) {
  struct Case {
    std::string script;
    bool mustFinish;
    std::optional<Stop> status;
    std::string message;
  };
  // The toy game ends after two passes, at frame 2 and 55 ms; its last checkpoint is at 35 ms.
  const std::vector<Case> cases = {
      {"until time >= 0.055\nexpect frame = 2\nexpect time = 0.055\n", false, kEndedByItself, ""},
      {"until time >= 0.055\nexpect frame = 3\n", false, Stop::CheckFailed,
       "t.vxs:2: expected frame = 3, got 2\n"},
      {"until frame = 5\nexpect frame = 2\n", false, kEndedByItself,
       "vexar: the game ended before t.vxs:1; 2 script line(s) not run\n"},
      {"until frame = 5\nexpect frame = 2\n", true, Stop::CheckFailed,
       "t.vxs:1: the game ended before this line\n"},
      {"until time >= 0.055\nquit\nexpect frame = 99\n", true, kEndedByItself, ""},
  };
  for (const Case& c : cases) {
    errors.str("");
    const FreshRun run =
        runFresh(c.script, [&](pc::Pc& freshPc, Game& freshGame, ScriptRunner& freshRunner) {
          freshPc.screen.clearScreen();
          for (int pass = 0; pass < 2; ++pass) {
            freshGame.frame += 1;
            freshPc.keyboard.readKey();
            freshPc.clock.chargeLoopLogic();
          }
          freshRunner.finishAfterGameEnded(c.mustFinish);
        });
    EXPECT_EQ(run.status, c.status) << c.script;
    EXPECT_EQ(errors.str(), c.message) << c.script;
  }
}

TEST_F(RunnerTest, SaveStatesNeedASession) {
  EXPECT_EQ(run("frames 1\nsnapshot a\nrestore a\n", [&] { playLoop(); }), Stop::BadOutput);
  EXPECT_EQ(errors.str(),
            "t.vxs:2: snapshot needs a headless run (vexar --headless --script FILE)\n");
}

// The whole game played by scripts through playScript.
struct PlayedScript {
  pc::RunEnd end;
  std::string dump;
  std::vector<pc::ToneSegment> tones;
  std::string errors;
};

PlayedScript playWholeGame(const std::string& text) {
  std::vector<ScriptError> parseErrors;
  const Script script = parseScript(text, "t.vxs", parseErrors);
  EXPECT_TRUE(parseErrors.empty()) << parseErrors.at(0).message;
  pc::Pc pc;
  Game game(pc);
  pc::HeadlessBackend backend;
  std::ostringstream errors;
  PlayedScript played;
  played.end = playScript(script, game, backend, errors);
  played.dump = dumpStateJson(game);
  played.tones = pc.speaker.timeline();
  played.errors = errors.str();
  return played;
}

TEST(PlayScript, ARestoredRunEndsWithTheDumpAndTonesOfTheStraightRun) {
  // The menu at Fast speed with sound, a game: walk, jump, turn, jump back, step.
  const std::string start = "key ENTER\nuntil scene = menu\nwait 1\nkey S\nwait 0.5\nkey p\n";
  const std::string middle = "frames 10\nkey SPACE\nframes 25\nkey o\nframes 12\n";
  const std::string end = "key SPACE\nframes 30\nkey w\nframes 20\n";
  const PlayedScript straight = playWholeGame(start + "frames 4\nkey p\n" + middle + end);
  ASSERT_EQ(straight.errors, "");
  ASSERT_NE(straight.dump.find("\"scene\": \"sector1\""), std::string::npos) << straight.dump;
  ASSERT_GT(straight.tones.size(), 20u);

  // Saved at a frame, played on another way (into a gap, to a lost life), then back twice.
  const PlayedScript restored =
      playWholeGame(start + "frames 4\nkey p\nsnapshot here\n" +
                    "frames 15\nkey o\nframes 40\nkey SPACE\nframes 80\nrestore here\n" +
                    "key q\nframes 5\nrestore here\n" + middle + end);
  EXPECT_EQ(restored.errors, "");
  EXPECT_EQ(restored.end.how, straight.end.how);
  EXPECT_EQ(restored.dump, straight.dump);
  ASSERT_EQ(restored.tones.size(), straight.tones.size());
  for (std::size_t i = 0; i < straight.tones.size(); ++i) {
    EXPECT_EQ(restored.tones[i].start_ns, straight.tones[i].start_ns) << i;
    EXPECT_EQ(restored.tones[i].end_ns, straight.tones[i].end_ns) << i;
    EXPECT_EQ(restored.tones[i].frequency_hz, straight.tones[i].frequency_hz) << i;
  }
}

TEST(PlayScript, AGameLeftFromTheMenuChecksTheLinesAfterItOnTheFinalState) {
  const PlayedScript left = playWholeGame(
      "key ENTER\nuntil scene = menu\nwait 1\nkey ESC\nuntil scene = exit within 60\n"
      "expect frame = 0\nexpect scene = exit\n");
  EXPECT_EQ(left.end.how, pc::RunEnd::How::GameEnded);
  EXPECT_EQ(left.errors, "");
}

TEST_F(RunnerTest, TheBackendHearsEveryCheckpointFirst) {
  run("frames 3\n", [&] { playLoop(); });
  // clearScreen, frames 1 and 2 (readKey and loop logic each), and frame 3's readKey, where
  // the run stopped.
  EXPECT_EQ(backend.checkpoints(), 1 + 2 * 2 + 1);
}

}  // namespace
}  // namespace vexar::script
