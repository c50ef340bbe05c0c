// The runner's timing against a toy play loop whose checkpoints are known exactly, and its
// failures with their messages and exit statuses.
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/pc/platform_error.h"

namespace vexar::app {
namespace {

// Differs from the statuses 0, 1 and 2 that the scripts here stop with, so a body that returned
// cannot be taken for a stop.
constexpr int kEndedByItself = -1;

// Ties one machine, game and backend to a runner built anew by each run. The runner is declared
// after the objects its constructor is given, so it is destroyed before them.
class RunnerTest : public ::testing::Test {
 protected:
  // Runs `text` against `body` (the game); returns the exit status of the stop, or
  // kEndedByItself when the body returned.
  int run(const std::string& text, const std::function<void()>& body) {
    std::vector<ScriptError> parseErrors;
    // Kept in a member, so the script still exists when a test questions the runner after run has
    // returned.
    script = parseScript(text, "t.vxs", parseErrors);
    EXPECT_TRUE(parseErrors.empty());
    runner = std::make_unique<ScriptRunner>(script, game, backend, errors);
    backend.attach(machine);
    // Has to come before the body starts, since the runner acts only when the clock reports a
    // checkpoint. The machine, its clock and the error text are not reset, so a second run in one
    // test carries on from the first.
    machine.clock.setListener(runner.get());
    try {
      body();
      return kEndedByItself;
    } catch (const platform::RunStopped& stopped) {
      return stopped.exitCode;
    }
  }

  // A play loop like the game's: playerFrame counts the frame, then reads its key (5 ms), then
  // the pass's logic (20 ms). Before it, one clearScreen at time 0 (5 ms), as start-up opens.
  // Checkpoints: 0, 5, 10, 30, 35, 55, 60, 80, ... ms.
  void playLoop(int passes = 100'000) {
    // Checkpoints fall before the time is charged: clearScreen reports at 0, then pass n reports
    // its readKey at 5 + 25(n - 1) ms and its logic 5 ms later. The default 100,000 passes last
    // 2,500 s, longer than the 600 s after which the frames command gives up.
    machine.screen.clearScreen();
    for (int pass = 0; pass < passes; ++pass) {
      // Raised before readKey, so that the checkpoint inside readKey already shows the new frame
      // and a key the script gives there is in time for this read.
      game.frame += 1;
      // When the runner stops the run inside readKey, the exception skips push_back, so only
      // finished reads are recorded.
      keysRead.push_back(machine.keyboard.readKey());
      machine.clock.chargeLoopLogic();
    }
  }

  platform::Machine machine;
  Game game{machine};
  platform::HeadlessBackend backend;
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
    // Every case needs a clock that starts at 0. With checkpoints at 0, 5, 10, 30 ms and so on, a
    // wait of 0.006 s passes over 5 ms and ends at 10, and one of 0.1 s ends at 105, the first
    // after 85.
    platform::Machine freshMachine;
    Game freshGame(freshMachine);
    std::vector<ScriptError> parseErrors;
    const Script waitScript = parseScript("wait " + c.wait, "t.vxs", parseErrors);
    ScriptRunner waitRunner(waitScript, freshGame, backend, errors);
    freshMachine.clock.setListener(&waitRunner);
    try {
      freshMachine.screen.clearScreen();
      // Left only by RunStopped, which comes when the wait, the script's sole command, has ended;
      // the clock then still shows that checkpoint.
      for (;;) {
        freshMachine.keyboard.readKey();
        freshMachine.clock.chargeLoopLogic();
      }
    } catch (const platform::RunStopped& stopped) {
      EXPECT_EQ(stopped.exitCode, 0);
    }
    EXPECT_EQ(freshMachine.clock.now_ns(), c.end_ns) << "wait " << c.wait;
  }
}

// The first frames command ends at 5 ms in frame 1, the second at 55 ms in frame 3, and the last
// stops the run at 80 ms in frame 4.
TEST_F(RunnerTest, FramesStopsBeforeThePassReadsItsKey) {
  const int status =
      run("frames 1\n"
          "expect frame = 1\n"
          "key p\n"
          "frames 2\n"
          "expect frame = 3\n"
          "expect time = 0.055\n"
          "key q\n"
          "frames 1\n",
          [&] { playLoop(); });
  EXPECT_EQ(status, 0) << errors.str();
  // Frame 1 read the p given before its readKey, frame 3 the q; the run stopped in frame 4
  // before its read.
  EXPECT_EQ(keysRead, (std::vector<std::string>{"p", "", "q"}));
}

TEST_F(RunnerTest, KeysBeyondFifteenWaitingAreDropped) {
  // Seventeen letters are typed but p and q find no room. Stopping in frame 20 allows 19 reads,
  // enough to show a sixteenth key had it been kept.
  const int status = run("type \"abcdefghijklmnopq\"\nframes 20\n", [&] { playLoop(); });
  EXPECT_EQ(status, 0);
  std::string read;
  for (const std::string& key : keysRead) read += key;
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST_F(RunnerTest, UntilHoldsAtTheFirstCheckpointWhereItIsTrue) {
  const int status = run("until frame >= 3\nexpect time = 0.055\n", [&] { playLoop(); });
  EXPECT_EQ(status, 0) << errors.str();
}

TEST_F(RunnerTest, FailuresNameTheLineAndWhatWasThere) {
  struct Case {
    std::string script;
    int status;
    std::string message;
  };
  // Status 1 is an unmet expectation, 2 a file that cannot be written, 0 a normal end. The limit
  // of 1.5 s is noticed at 1.505 s, when frame 61 has begun, hence "got 61"; a limit of 0 is
  // judged at the first checkpoint, with frame still 0.
  const std::vector<Case> cases = {
      {"frames 2\nexpect frame = 3\n", 1, "t.vxs:2: expected frame = 3, got 2\n"},
      {"wait 0.2\nexpect time < 0.2\n", 1, "t.vxs:2: expected time < 0.2, got 0.205000\n"},
      {"until frame = 1000 within 1.5\n", 1,
       "t.vxs:1: expected frame = 1000 within 1.5 s, got 61\n"},
      {"until frame = 5 within 0\n", 1, "t.vxs:1: expected frame = 5 within 0 s, got 0\n"},
      {"expect pixel 3 4 = 2\n", 1, "t.vxs:1: expected pixel 3 4 = 2, got 0\n"},
      {"expect lastKey = \"p\"\n", 1, "t.vxs:1: expected lastKey = \"p\", got \"\"\n"},
      {"screenshot no-such-folder/x.png\n", 2,
       "t.vxs:1: cannot write no-such-folder/x.png: No such file or directory\n"},
      {"quit\nexpect frame = 99\n", 0, ""},
  };
  for (const Case& c : cases) {
    errors.str("");
    platform::Machine freshMachine;
    Game freshGame(freshMachine);
    std::vector<ScriptError> parseErrors;
    const Script failScript = parseScript(c.script, "t.vxs", parseErrors);
    ScriptRunner failRunner(failScript, freshGame, backend, errors);
    freshMachine.clock.setListener(&failRunner);
    int status = kEndedByItself;
    try {
      freshMachine.screen.clearScreen();
      for (;;) {
        freshGame.frame += 1;
        freshMachine.keyboard.readKey();
        freshMachine.clock.chargeLoopLogic();
      }
    } catch (const platform::RunStopped& stopped) {
      status = stopped.exitCode;
    }
    EXPECT_EQ(status, c.status) << c.script;
    EXPECT_EQ(errors.str(), c.message) << c.script;
  }
}

// Starting from frame 0, "frames 1" is reported as waiting for frame >= 1 within 600 s. The stop
// comes at a checkpoint at or after the limit, so the time is checked as a range.
TEST_F(RunnerTest, FramesGiveUpAfterTenMinutesOfGameTime) {
  // A game that never begins a play-loop pass: a counted idle loop, forever.
  const int status = run("frames 1\n", [&] {
    for (;;) machine.clock.idle(1000);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors.str(), "t.vxs:1: expected frame >= 1 within 600 s, got 0\n");
  EXPECT_GE(machine.clock.now_ns(), 600'000'000'000);
  EXPECT_LT(machine.clock.now_ns(), 601'000'000'000);
}

TEST_F(RunnerTest, ExpectTextComparesGlyphsInAnyColour) {
  const auto drawText = [&] {
    machine.screen.openScreen();
    machine.screen.setTextColour(platform::kMagenta);
    machine.screen.locateText(3, 5);
    machine.screen.printText("Hi!", false);
    // Keeps checkpoints coming after the drawing, so that the script ends the run and not the
    // body.
    for (;;) machine.keyboard.readKey();
  };
  // Starting one column to the left of the text takes in the blank cell before the H, so " Hi"
  // matches there.
  EXPECT_EQ(run("wait 0.02\nexpect text 3 5 \"Hi!\"\nexpect text 3 4 \" Hi\"\n", drawText), 0)
      << errors.str();
  EXPECT_EQ(run("wait 0.02\nexpect text 3 5 \"Ho!\"\n", drawText), 1);
  EXPECT_EQ(errors.str(), "t.vxs:2: expected text 3 5 \"Ho!\", got \"Hi!\"\n");
}

// The p is given at the first checkpoint, and the body returns after two passes at 55 ms, with the
// 10 s wait unfinished. That wait still counts as left, together with the expect, and its line is
// the next one.
TEST_F(RunnerTest, AGameEndingByItselfLeavesTheRestUnrun) {
  const int status = run("key p\nwait 10\nexpect frame = 99\n", [&] { playLoop(2); });
  EXPECT_EQ(status, kEndedByItself);
  EXPECT_EQ(runner->commandsLeft(), 2u);
  EXPECT_EQ(runner->nextLine(), 2);
  EXPECT_EQ(keysRead, (std::vector<std::string>{"p", ""}));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(RunnerTest, TheBackendHearsEveryCheckpointFirst) {
  run("frames 3\n", [&] { playLoop(); });
  // clearScreen, frames 1 and 2 (readKey and loop logic each), and frame 3's readKey, where
  // the run stopped.
  EXPECT_EQ(backend.checkpoints(), 1 + 2 * 2 + 1);
}

}  // namespace
}  // namespace vexar::app
