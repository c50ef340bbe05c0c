// Bad input anywhere, on the command line or in a script: one clear error line and a non-zero
// exit status, never a crash or a hang. Every case runs the whole program in a child process
// with a time limit, so a crash or a hang fails its case instead of the test binary.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"

namespace vexar::app {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  bool finished = false;  // exited by itself within the time limit
  int status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vexar-bad-input-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    goodScript = write("good.vxs", "key ENTER\nuntil scene = menu within 60\nquit\n");
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }

  // Runs the program with `args` in a child, from `dir`; kills it after `limit`.
  Outcome run(const std::vector<std::string>& args,
              std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    const fs::path outPath = dir / "child.stdout";
    const fs::path errPath = dir / "child.stderr";
    fs::remove(outPath);
    fs::remove(errPath);
    const pid_t child = ::fork();
    if (child == 0) {
      fs::current_path(dir);
      std::vector<std::string_view> views(args.begin(), args.end());
      std::ostringstream out;
      std::ostringstream err;
      const int status = runProgram(views, out, err);
      std::ofstream(outPath, std::ios::binary) << out.str();
      std::ofstream(errPath, std::ios::binary) << err.str();
      ::_exit(status);
    }
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int wstatus = 0;
    while (::waitpid(child, &wstatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &wstatus, 0);
        return outcome;  // a hang
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(wstatus)) {
      outcome.finished = true;
      outcome.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
      outcome.signal = WTERMSIG(wstatus);
    }
    outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
    return outcome;
  }

  // One case: the status, a text the error output must hold, and exactly one error line.
  void expectOneLineError(const std::vector<std::string>& args, int status,
                          const std::string& message, const std::string& label,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    const Outcome outcome = run(args, limit);
    ASSERT_TRUE(outcome.finished) << label << ": "
                                  << (outcome.signal != 0
                                          ? "killed by signal " + std::to_string(outcome.signal)
                                          : std::string("no exit within the time limit"));
    EXPECT_EQ(outcome.status, status) << label << "\n  stderr: " << outcome.err;
    EXPECT_NE(outcome.err.find(message), std::string::npos)
        << label << "\n  stderr: " << outcome.err.substr(0, 400) << "\n  wanted: " << message;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1)
        << label << "\n  stderr: " << outcome.err.substr(0, 400);
  }

  fs::path dir;
  std::string goodScript;
};

TEST_F(BadInput, CommandLines) {
  const std::string folder = dir.string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--scale", "99999999999999999999"},
       "--scale takes a whole number 1-10, not '99999999999999999999'"},
      {{"--scale", "-3"}, "--scale takes a whole number 1-10, not '-3'"},
      {{"--scale", "2.5"}, "--scale takes a whole number 1-10, not '2.5'"},
      {{"--scale", "--mute"}, "--scale takes a whole number 1-10, not '--mute'"},
      {{"--volume", "18446744073709551617"}, "--volume takes a whole number 0-100"},
      {{"--volume", "1e2"}, "--volume takes a whole number 0-100, not '1e2'"},
      {{"--volume", "0x10"}, "--volume takes a whole number 0-100, not '0x10'"},
      {{"--volume="}, "--volume needs a value"},
      {{"--record"}, "--record needs a value"},
      {{"--replay"}, "--replay needs a value"},
      {{"--headless", "--script", goodScript, "--tones"}, "--tones needs a value"},
      {{"--headless", "--script", goodScript, "--wav="}, "--wav needs a value"},
      {{"--scripts", "x"}, "unknown option '--scripts'"},
      {{"--HEADLESS"}, "unknown option '--HEADLESS'"},
      {{""}, "unexpected argument ''"},
      {{"\xff\xfe\x01"}, "unexpected argument '"},
      {{std::string(100000, 'x')}, "unexpected argument 'xxx"},
      {{"--stats", "--stats"}, "--stats given twice"},
      {{"--version", "now"}, "unexpected argument 'now'"},
      // Files that cannot be read or written.
      {{"--headless", "--script", "no-such.vxs"},
       "cannot read no-such.vxs: No such file or directory"},
      {{"--headless", "--script", ""}, "cannot read "},
      {{"--headless", "--script", folder}, "cannot read " + folder + ": Is a directory"},
      {{"--headless", "--script", goodScript, "--tones", folder}, "cannot write " + folder},
      {{"--headless", "--script", goodScript, "--wav", "no-such-folder/x.wav"},
       "cannot write no-such-folder/x.wav"},
      {{"--headless", "--script", goodScript, "--tones", "/dev/full"}, "cannot write /dev/full"},
      {{"--replay", folder}, "cannot read " + folder + ": Is a directory"},
      {{"--replay", "no-such.vxs"}, "cannot read no-such.vxs"},
      {{"--record", folder}, "cannot write " + folder},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& arg : c.args) label += " " + arg.substr(0, 40);
    expectOneLineError(c.args, 2, c.message, "vexar" + label);
  }
}

TEST_F(BadInput, ABadScriptFileStopsTheWindowBeforeItOpens) {
  const std::string bad = write("bad.vxs", "key ENTER\nkey ENTRE\n");
  expectOneLineError({"--replay", bad}, 2, "bad.vxs:2: unknown key 'ENTRE'", "--replay bad.vxs");
}

TEST_F(BadInput, ScriptLines) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"jump", "unknown command 'jump'"},
      {"key", "usage: key K"},
      {"key ENTRE", "unknown key 'ENTRE'"},
      {"key enter", "unknown key 'enter'"},
      {"key pq", "unknown key 'pq'"},
      {"type abc", "usage: type \"TEXT\""},
      {"type \"abc", "the text has no closing quote"},
      {"type \"abc\\\"", "the text has no closing quote"},
      {"type \"\\q\"", "unknown escape \\q"},
      {"type \"\\x4\"", "\\x needs two hex digits"},
      {"type \"\\xG0\"", "\\x needs two hex digits"},
      {"type \"\\x00\"", "\\x00 starts a two-code key and needs a scan code after it"},
      {"type \"a\" \"b\"", "usage: type \"TEXT\""},
      {"wait", "usage: wait SECONDS"},
      {"wait -1", "not '-1'"},
      {"wait 1e400", "not '1e400'"},
      {"wait 99999999999999999999999", "not '99999999999999999999999'"},
      {"wait nan", "not 'nan'"},
      {"wait 0.1234567891", "not '0.1234567891'"},
      {"frames 0", "frames must be a whole number 1-1000000000, not '0'"},
      {"frames -1", "not '-1'"},
      {"frames 18446744073709551616", "not '18446744073709551616'"},
      {"until frame = 5 within", "a condition is NAME OP VALUE"},
      {"until frame = 5 within -2", "within takes seconds"},
      {"until frame = 5 within 1e999", "within takes seconds"},
      {"until scene = lobby", "unknown scene 'lobby'"},
      {"expect heroX == 3", "unknown operator '=='"},
      {"expect heroZ = 3", "unknown name 'heroZ'"},
      {"expect heroX = 9223372036854775808", "heroX takes a whole number"},
      {"expect heroX = -9223372036854775809", "heroX takes a whole number"},
      {"expect lastKey < \"a\"", "lastKey can only be compared with = or !="},
      {"expect lastKey = p", "lastKey takes a quoted text"},
      {"expect scene > menu", "scene can only be compared with = or !="},
      {"expect time = 1.0000000001", "time takes seconds"},
      // Outside the screen and the text grid.
      {"expect pixel 320 0 = 1", "X must be a whole number 0-319, not '320'"},
      {"expect pixel 0 200 = 1", "Y must be a whole number 0-199, not '200'"},
      {"expect pixel -1 5 = 1", "X must be a whole number 0-319, not '-1'"},
      {"expect pixel 5 5 = 4", "the colour must be a whole number 0-3, not '4'"},
      {"expect pixel 5 5", "usage: expect pixel X Y = C"},
      {"expect text 0 1 \"A\"", "ROW must be a whole number 1-25, not '0'"},
      {"expect text 26 1 \"A\"", "ROW must be a whole number 1-25, not '26'"},
      {"expect text 1 41 \"A\"", "COL must be a whole number 1-40, not '41'"},
      {"expect text 25 39 \"ABC\"", "the text runs past column 40"},
      {"expect text 1 1 \"\"", "expect text needs at least one character"},
      {"screenshot", "usage: screenshot PATH"},
      {"dump a.json b.json", "usage: dump PATH"},
      {"quit now", "usage: quit"},
      // Bytes that are no text.
      {std::string("key \0p", 6), "the line holds a NUL byte"},
      {"\x01\x02\xfe\xff garbage", "unknown command '\\x01\\x02\\xFE\\xFF'"},
      {"key \x1b[2J", "unknown key '\\x1B[2J'"},
      {"x" + std::string(1 << 20, 'y'), "unknown command 'xyyy"},
  };
  for (const Case& c : cases) {
    // The bad line is the second: the message names it, and nothing of the script runs.
    write("s.vxs", "key ENTER\n" + c.line + "\nscreenshot never.png\n");
    const std::string label = "line: " + c.line.substr(0, 60);
    expectOneLineError({"--headless", "--script", "s.vxs"}, 2, c.message, label);
    EXPECT_TRUE(run({"--headless", "--script", "s.vxs"}).err.starts_with("s.vxs:2: ")) << label;
    EXPECT_FALSE(fs::exists(dir / "never.png")) << c.line.substr(0, 60);
  }
}

TEST_F(BadInput, OutputsThatCannotBeWrittenFailAtTheirLine) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::string folder = dir.string();
  const std::vector<Case> cases = {
      {"screenshot " + folder, "s.vxs:3: cannot write " + folder + ": Is a directory"},
      {"screenshot no-such-folder/a.png", "s.vxs:3: cannot write no-such-folder/a.png"},
      {"dump /dev/full", "s.vxs:3: cannot write /dev/full"},
  };
  for (const Case& c : cases) {
    write("s.vxs", "key ENTER\nuntil scene = menu within 60\n" + c.line + "\nquit\n");
    expectOneLineError({"--headless", "--script", "s.vxs"}, 2, c.message, c.line);
  }
}

TEST_F(BadInput, AScriptOfRandomBytesIsRejectedLineByLine) {
  // Bytes of every value but NUL and the line end, on three lines: three errors, no crash.
  std::string garbage;
  for (int line = 0; line < 3; ++line) {
    for (int byte = 1; byte < 256; ++byte) {
      const char c = static_cast<char>((byte * 37 + line) % 255 + 1);
      if (c != '\n' && c != '\r' && c != '#') garbage += c;
    }
    garbage += '\n';
  }
  write("s.vxs", garbage);
  const Outcome outcome = run({"--headless", "--script", "s.vxs"});
  ASSERT_TRUE(outcome.finished) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 3) << outcome.err;
}

TEST_F(BadInput, AScriptWithoutEndIsAnErrorNotAHang) {
  // /dev/zero never ends: reading it whole can only run out of memory. The program has to give
  // up on it, with a clear line, well within the time it would take to fill the memory.
  expectOneLineError({"--headless", "--script", "/dev/zero"}, 2, "/dev/zero", "/dev/zero",
                     std::chrono::seconds(3));
}

}  // namespace
}  // namespace vexar::app
