// Bad input anywhere, on the command line or in a script: one clear error line and a non-zero
// exit status, never a crash or a hang. Every case runs the real binary in a child process with
// a time limit, so a crash or a hang fails its case instead of the test binary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

#include "port/script/script.h"
#include "tests/kit/temp_folder.h"

// These tests check the program from outside: each starts the binary named by VEXAR_BINARY in a
// temporary folder, then compares its exit status, error text and files with what is expected.
// Most go through run(), which waits for the child and returns an Outcome, or through
// expectOneLineError(), which adds the usual checks. Three tests fork for themselves, because they
// must watch the child's files and signal it while it runs. The child changes to the fixture's
// folder first, so a relative name in its arguments is `dir / name` for the test. Runs within one
// test share that folder and its child.stderr, so each overwrites the error output of the one
// before.
extern char** environ;

namespace vexar::app {
namespace {

namespace fs = std::filesystem;

// One child's end, in one of three shapes: finished with a status; not finished with a signal
// number; or, past the time limit, not finished with signal 0 and both texts empty.
struct Outcome {
  bool finished = false;  // exited by itself within the time limit
  // An exit status lies in 0-255, so -1 matches no expected status and a child that crashed or
  // hung fails the status check too.
  int status = -1;
  int signal = 0;
  // Stays empty when run() was given a stdoutPath, since only its own output file is read back.
  std::string out;
  std::string err;

  // With no line end in the text, find() gives npos and substr() returns the whole of it; an empty
  // text gives an empty line.
  std::string firstLine() const { return err.substr(0, err.find('\n')); }
  // Counts line ends, so a message that lacks its final newline counts as 0 and fails a check for
  // one line.
  long lines() const { return std::count(err.begin(), err.end(), '\n'); }
};

// A file that cannot be opened reads as an empty string, with no error. The loops that poll a
// .part file rely on this: until the child has created it, they see "" and go on waiting.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// gtest builds a new fixture object for every TEST_F, so the members below are made afresh and no
// file name has to be unique across tests.
class BadInput : public ::testing::Test {
 protected:
  // A valid script that reaches the menu and ends, for cases where something other than the script
  // is at fault.
  void SetUp() override {
    goodScript = write("good.vxs", "key ENTER\nuntil scene = menu within 60\nquit\n");
  }

  // Replaces a file of the same name. The stream is a temporary that dies at the end of its
  // statement, so the bytes are flushed and the file is closed before the path is returned and a
  // child can read it. The path returned is the full one; callers that pass the bare name rely on
  // the child running in `dir`.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }

  // Runs vexar with `args` in a child, from `dir`, with its standard output to `stdoutPath` (a
  // file of its own by default), no display, and settings and data folders of its own; kills
  // it after `limit`.
  Outcome run(const std::vector<std::string>& args,
              std::chrono::milliseconds limit = std::chrono::seconds(20),
              const std::string& stdoutPath = {},
              const std::string& stdinPath = "/dev/null") const {
    // A path the caller gives is used as it stands, which is how /dev/full becomes the standard
    // output.
    const fs::path outPath = stdoutPath.empty() ? dir / "child.stdout" : fs::path(stdoutPath);
    const fs::path errPath = dir / "child.stderr";
    // Picks the variables the child must not inherit. The '=' in each name makes the match exact,
    // so a longer name that merely begins with DISPLAY is kept.
    const auto ownOrNone = [](std::string_view entry) {
      for (const char* name :
           {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME="}) {
        // The match is at the start of the entry, so "DISPLAY=" does not cover
        // "WAYLAND_DISPLAY=wayland-0", which needs its own name in the list.
        if (entry.starts_with(name)) return true;
      }
      return false;
    };
    // The two XDG variables are dropped here and added again below with folders under `dir`;
    // without the drop the list would hold two entries of one name. The two display variables are
    // not put back, so a run that gets as far as opening a window fails there.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (!ownOrNone(*variable)) environment.emplace_back(*variable);
    }
    environment.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
    environment.push_back("XDG_DATA_HOME=" + (dir / "data").string());
    // Argument and environment arrays are built before the fork, which leaves the child only
    // system calls to make. execve wants non-const pointers but does not write through them, hence
    // the casts. `args` outlives the call, so its pointers stay valid.
    std::vector<char*> argv = {const_cast<char*>(VEXAR_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Taken only once `environment` is complete: another push_back could move the strings and
    // leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
      // The three files are opened before the chdir, so a relative path given to run() would count
      // from the test process's folder and not from `dir`.
      const int in = ::open(stdinPath.c_str(), O_RDONLY);
      // O_TRUNC empties what an earlier run in the same test left, so an Outcome holds one run's
      // output only.
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // A failed set-up leaves with 127, which no test here expects, so it shows as a failed
      // status check. _exit skips the exit handlers and buffered output that the child copied from
      // the test process. The execve comes after the chdir, so a relative VEXAR_BINARY would be
      // looked up in `dir`.
      if (in < 0 || out < 0 || err < 0 || ::chdir(dir.c_str()) != 0 || ::dup2(in, 0) < 0 ||
          ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
        ::_exit(127);
      }
      ::execve(VEXAR_BINARY, argv.data(), envp.data());
      ::_exit(127);
    }
    Outcome outcome;
    // The steady clock does not move when the system's time is set, so the limit is real elapsed
    // time.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int wstatus = 0;
    // With WNOHANG, waitpid returns 0 for as long as the child runs and its pid once it has ended,
    // which lets one thread watch both the child and the deadline.
    while (::waitpid(child, &wstatus, WNOHANG) == 0) {
      // SIGKILL cannot be caught or ignored, so the blocking waitpid after it returns soon and
      // leaves no zombie behind.
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &wstatus, 0);
        // The outcome still has its defaults, finished false and signal 0, which
        // expectOneLineError() reports as no exit within the time limit.
        return outcome;  // a hang
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // wstatus packs both kinds of end, and each macro is meaningful only after its own test. A
    // signal leaves `finished` false, so one EXPECT_TRUE catches crashes and hangs alike.
    if (WIFEXITED(wstatus)) {
      outcome.finished = true;
      outcome.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
      outcome.signal = WTERMSIG(wstatus);
    }
    // A caller's own path is not read back: /dev/full, for one, gives zero bytes without end when
    // read.
    if (stdoutPath.empty()) outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
    return outcome;
  }

  // One case: it ends by itself with `status` and exactly one line on the error output, which
  // holds `message`. Returns the outcome for more checks.
  Outcome expectOneLineError(const std::vector<std::string>& args, int status,
                             const std::string& message, const std::string& label,
                             std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    const Outcome outcome = run(args, limit);
    // EXPECT rather than ASSERT here and below: one bad case reports all that is wrong with it,
    // and the caller's loop goes on to the next.
    EXPECT_TRUE(outcome.finished) << label << ": "
                                  << (outcome.signal != 0
                                          ? "killed by signal " + std::to_string(outcome.signal)
                                          : std::string("no exit within the time limit"));
    EXPECT_EQ(outcome.status, status) << label << "\n  stderr: " << outcome.err.substr(0, 400);
    // The message may stand anywhere in the error output, so callers can pass a fragment and leave
    // out a prefix or the system's reason.
    EXPECT_NE(outcome.err.find(message), std::string::npos)
        << label << "\n  stderr: " << outcome.err.substr(0, 400) << "\n  wanted: " << message;
    EXPECT_EQ(outcome.lines(), 1) << label << "\n  stderr: " << outcome.err.substr(0, 400);
    return outcome;
  }

  // Must stay ahead of `dir`: members are initialised in the order they are declared, and `dir`
  // asks `temp` for its path.
  vexar::testing::TempFolder temp;
  const fs::path dir = temp.path();
  std::string goodScript;
};

// A label for failure messages. Each argument is cut to 40 characters because one case passes
// 100000 of them.
std::string commandLine(const std::vector<std::string>& args) {
  std::string text = "vexar";
  for (const std::string& arg : args) text += " " + arg.substr(0, 40);
  return text;
}

// Every case expects status 2 and one line that matches whole, not in part: `--bogus` must give
// exactly "vexar: unknown option '--bogus' (see vexar --help)".
TEST_F(BadInput, CommandLines) {
  const std::string S = goodScript;
  struct Case {
    std::vector<std::string> args;
    std::string message;  // what the line says between "vexar: " and " (see vexar --help)"
  };
  // Some values are chosen for how they could go wrong. 18446744073709551617 is 2^64 + 1, which
  // would wrap to the valid volume 1 in 64 bits. The argument of 100000 x's must come back as 237
  // of them and "...", 240 characters in all. Bytes that do not print come back as \x and two
  // upper-case digits, a line break as \x0A, so that the message stays on one line.
  const std::vector<Case> cases = {
      // Not an option of this program.
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--HEADLESS"}, "unknown option '--HEADLESS'"},
      {{"--scal", "3"}, "unknown option '--scal'"},
      {{"-x"}, "unexpected argument '-x'"},
      {{"-h=1"}, "unexpected argument '-h=1'"},
      {{"-h", "--help"}, "--help given twice"},
      {{"script.vxs"}, "unexpected argument 'script.vxs'"},
      {{"--"}, "unexpected argument '--'"},
      {{""}, "unexpected argument ''"},
      {{"--version", "now"}, "unexpected argument 'now'"},
      {{"\xff\xfe\x01"}, "unexpected argument '\\xFF\\xFE\\x01'"},
      {{"--scale\n3"}, "unknown option '--scale\\x0A3'"},
      {{std::string(100000, 'x')}, "unexpected argument '" + std::string(237, 'x') + "...'"},
      // Values: missing, empty, or not what the option takes.
      {{"--scale"}, "--scale needs a value"},
      {{"--scale="}, "--scale needs a value"},
      {{"--scale", "--mute"}, "--scale needs a value"},
      {{"--record"}, "--record needs a value"},
      {{"--replay", ""}, "--replay needs a value"},
      {{"--headless", "--script", ""}, "--script needs a value"},
      {{"--headless", "--script", S, "--tones", ""}, "--tones needs a value"},
      {{"--headless", "--script", S, "--wav="}, "--wav needs a value"},
      {{"--scale", "0"}, "--scale takes a whole number 1-10, not '0'"},
      {{"--scale", "11"}, "--scale takes a whole number 1-10, not '11'"},
      {{"--scale", "-3"}, "--scale takes a whole number 1-10, not '-3'"},
      {{"--scale", "2.5"}, "--scale takes a whole number 1-10, not '2.5'"},
      {{"--scale", "2x"}, "--scale takes a whole number 1-10, not '2x'"},
      {{"--scale", "99999999999999999999"},
       "--scale takes a whole number 1-10, not '99999999999999999999'"},
      {{"--volume", "101"}, "--volume takes a whole number 0-100, not '101'"},
      {{"--volume", "-5"}, "--volume takes a whole number 0-100, not '-5'"},
      {{"--volume=1e2"}, "--volume takes a whole number 0-100, not '1e2'"},
      {{"--volume", "0x10"}, "--volume takes a whole number 0-100, not '0x10'"},
      {{"--volume", "+5"}, "--volume takes a whole number 0-100, not '+5'"},
      {{"--volume", " 5"}, "--volume takes a whole number 0-100, not ' 5'"},
      {{"--volume", "18446744073709551617"},
       "--volume takes a whole number 0-100, not '18446744073709551617'"},
      {{"--replay", S, "--speed", "0"}, "--speed takes a whole number 1-100, not '0'"},
      {{"--replay", S, "--speed", "101"}, "--speed takes a whole number 1-100, not '101'"},
      {{"--palette", "pink"},
       "--palette takes one of cga1, cga1-bright, cga0, cga0-bright, mode5, mode5-bright, "
       "green, amber, white; not 'pink'"},
      {{"--palette", "CGA1"},
       "--palette takes one of cga1, cga1-bright, cga0, cga0-bright, "
       "mode5, mode5-bright, green, amber, white; not 'CGA1'"},
      {{"--scaling", "crisp"},
       "--scaling takes one of sharp, integer, square, smooth; not 'crisp'"},
      {{"--voice=loud"}, "--voice takes one of clean, speaker, raw; not 'loud'"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--mute="}, "--mute takes no value"},
      {{"--help=1"}, "--help takes no value"},
      // Repeated.
      {{"--mute", "--mute"}, "--mute given twice"},
      {{"--stats", "--stats"}, "--stats given twice"},
      {{"--scale=2", "--scale", "3"}, "--scale given twice"},
      // Flags that do not go together.
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--headless", "--script", S, "--fullscreen"},
       "--fullscreen is for the window, not --headless"},
      {{"--headless", "--script", S, "--replay", "b"},
       "--replay is for the window, not --headless"},
      {{"--headless", "--script", S, "--volume", "3"},
       "--volume is for the window, not --headless"},
      {{"--headless", "--script", S, "--scanlines"},
       "--scanlines is for the window, not --headless"},
      {{"--script", "a.vxs"},
       "--script needs --headless (to play a script in the window, use --replay FILE)"},
      {{"--tones", "t.csv"}, "--tones needs --headless"},
      {{"--wav", "w.wav"}, "--wav needs --headless"},
      {{"--speed", "5"}, "--speed needs --replay FILE"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay exclude each other"},
      {{"--integer-scale", "--scaling", "sharp"},
       "--integer-scale and --scaling exclude each other"},
      {{"--config", "a.toml", "--no-config"}, "--config and --no-config exclude each other"},
      {{"--verify", "a.vxs", "--headless", "--script", S},
       "--verify and --headless exclude each other"},
      {{"--scores", "--show-settings"}, "--scores and --show-settings exclude each other"},
      {{"--scores", "--fullscreen"}, "--fullscreen does not go with --scores"},
      {{"--verify", "a.vxs", "--stats"}, "--stats does not go with --verify"},
      {{"--show-settings", "--record", "k.vxs"}, "--record does not go with --show-settings"},
      // An output over an input, or over another output.
      {{"--headless", "--script", S, "--tones", S},
       "--tones names the same file as --script, '" + S + "'"},
      {{"--headless", "--script", "good.vxs", "--record", S},
       "--record names the same file as --script, '" + S + "'"},
      {{"--headless", "--script", S, "--tones", "t", "--wav", "./t"},
       "--wav names the same file as --tones, './t'"},
      {{"--replay", S, "--config", "good.vxs"},
       "--config names the same file as --replay, 'good.vxs'"},
  };
  // ASSERT leaves the test at the first crash or hang; with EXPECT, a binary that hangs everywhere
  // would cost the 20 s limit once for each case.
  for (const Case& c : cases) {
    const Outcome outcome = run(c.args);
    ASSERT_TRUE(outcome.finished) << commandLine(c.args) << ": signal " << outcome.signal;
    EXPECT_EQ(outcome.status, 2) << commandLine(c.args);
    EXPECT_EQ(outcome.firstLine(), "vexar: " + c.message + " (see vexar --help)")
        << commandLine(c.args);
    EXPECT_EQ(outcome.lines(), 1) << commandLine(c.args) << "\n" << outcome.err.substr(0, 400);
  }
  // Several cases above name the good script as an output as well. It must still hold its text, so
  // the clash has to be found before any output is opened and truncated.
  EXPECT_EQ(readFile(S), "key ENTER\nuntil scene = menu within 60\nquit\n");
}

// Here the command line itself is well formed and the file is at fault, so the line carries the
// system's reason and no pointer to --help.
TEST_F(BadInput, FilesThatCannotBeReadOrWritten) {
  const std::string folder = dir.string();
  const std::string S = goodScript;
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The cases fail at different moments: a missing folder or a directory fails when opened, while
  // /dev/full opens normally and refuses the first write with "No space left on device".
  const std::vector<Case> cases = {
      {{"--headless", "--script", "no-such.vxs"},
       "vexar: cannot read no-such.vxs: No such file or directory"},
      {{"--headless", "--script", folder}, "vexar: cannot read " + folder + ": Is a directory"},
      {{"--headless", "--script", S, "--tones", folder},
       "vexar: cannot write " + folder + ": Is a directory"},
      {{"--headless", "--script", S, "--wav", "no-such-folder/x.wav"},
       "vexar: cannot write no-such-folder/x.wav: No such file or directory"},
      {{"--headless", "--script", S, "--tones", "/dev/full"},
       "vexar: cannot write /dev/full: No space left on device"},
      {{"--replay", folder}, "vexar: cannot read " + folder + ": Is a directory"},
      {{"--replay", "no-such.vxs"}, "vexar: cannot read no-such.vxs: No such file or directory"},
      {{"--record", folder}, "vexar: cannot write " + folder + ": Is a directory"},
      {{"--verify", "no-such.vxs"}, "vexar: cannot read no-such.vxs: No such file or directory"},
  };
  // The expected line is compared whole, from "vexar: " to the end of the system's reason.
  for (const Case& c : cases) {
    const Outcome outcome = run(c.args);
    ASSERT_TRUE(outcome.finished) << commandLine(c.args) << ": signal " << outcome.signal;
    EXPECT_EQ(outcome.status, 2) << commandLine(c.args);
    EXPECT_EQ(outcome.firstLine(), c.line) << commandLine(c.args);
    EXPECT_EQ(outcome.lines(), 1) << commandLine(c.args) << "\n" << outcome.err.substr(0, 400);
  }
}

// With /dev/full as standard output every write fails. When output is buffered, that may show only
// at the final flush, so a status of 2 means the failure is noticed even there.
TEST_F(BadInput, AFullStandardOutputIsAWriteError) {
  // As for any program that prints: what it printed must have arrived.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"},
      {"--version"},
      {"--show-settings"},
      {"--scores"},
      {"--headless", "--script", goodScript, "--stats"},
  };
  for (const std::vector<std::string>& args : cases) {
    // With a stdoutPath given, outcome.out stays empty, so only the status and the error output
    // are compared.
    const Outcome outcome = run(args, std::chrono::seconds(20), "/dev/full");
    ASSERT_TRUE(outcome.finished) << commandLine(args) << ": signal " << outcome.signal;
    EXPECT_EQ(outcome.status, 2) << commandLine(args);
    EXPECT_EQ(outcome.err, "vexar: write error: No space left on device\n") << commandLine(args);
  }
  // And what does print, prints whole.
  const Outcome help = run({"--help"});
  // The counterpart to the loop: the same --help with a file that accepts its output must end with
  // 0 and say nothing on the error output.
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: vexar [OPTION]...\n")) << help.out;
  EXPECT_EQ(help.err, "");
}

TEST_F(BadInput, ABadScriptFileStopsTheWindowBeforeItOpens) {
  const std::string bad = write("bad.vxs", "key ENTER\nkey ENTRE\n");
  // run() gives the child no display, so a run that got as far as the window would end with status
  // 1 and "cannot open a window". Status 2 and the script's own message show that the script was
  // checked first.
  expectOneLineError({"--replay", bad}, 2, "bad.vxs:2: unknown key 'ENTRE'", "--replay bad.vxs");
}

// Each case puts one faulty line into an otherwise good script and expects its message, which may
// be a fragment, after the name and number of that line.
TEST_F(BadInput, ScriptLines) {
  struct Case {
    std::string line;
    std::string message;
  };
  // Several values sit just past a limit: 9223372036854775808 is 2^63, one more than a signed
  // 64-bit integer holds; 1e400 and 1e999 are beyond a double; "ABC" at column 39 would need
  // columns 39, 40 and 41 of 40. The line with a NUL gives its length, 6, because the literal
  // would otherwise end at the NUL.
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
    // Cut to 60 characters, since one of the lines is over a million long.
    const std::string label = "line: " + c.line.substr(0, 60);
    const Outcome outcome =
        expectOneLineError({"--headless", "--script", "s.vxs"}, 2, c.message, label);
    // The script is named as it was on the command line, without its folder, followed by the line
    // number: the faulty line is the second of three.
    EXPECT_TRUE(outcome.err.starts_with("s.vxs:2: ")) << label;
    EXPECT_FALSE(fs::exists(dir / "never.png")) << c.line.substr(0, 60);
  }
}

TEST_F(BadInput, OutputsThatCannotBeWrittenFailAtTheirLine) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::string folder = dir.string();
  // The last two messages stop before the system's reason, which is therefore not checked for
  // them.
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

// Unlike most cases here, more than one error line is right: the check has to go on past the first
// bad line.
TEST_F(BadInput, AScriptOfRandomBytesIsRejectedLineByLine) {
  // Bytes of every value but NUL and the line end, on three lines: three errors, no crash.
  std::string garbage;
  for (int line = 0; line < 3; ++line) {
    for (int byte = 1; byte < 256; ++byte) {
      // 37 and 255 have no common factor, so as `byte` runs over 1-255 the result takes each value
      // 1-255 once, in a scattered order. `line` shifts that order: for byte 1 the three lines
      // begin with 38, 39 and 40.
      const char c = static_cast<char>((byte * 37 + line) % 255 + 1);
      // A line end inside would split the line and upset the count of three. '#' is left out as
      // well, because it starts a comment in a script and would hide the bytes after it. That
      // leaves 252 bytes in each line.
      if (c != '\n' && c != '\r' && c != '#') garbage += c;
    }
    garbage += '\n';
  }
  write("s.vxs", garbage);
  const Outcome outcome = run({"--headless", "--script", "s.vxs"});
  ASSERT_TRUE(outcome.finished) << "signal " << outcome.signal;
  EXPECT_EQ(outcome.status, 2);
  // One line end for each bad line also means that none of the raw bytes broke a message in two.
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 3) << outcome.err;
}

// Only the path is required in the message, so the test holds whether the program refuses the
// device outright or gives up part way through reading. What counts is the limit of 3 s instead of
// the usual 20.
TEST_F(BadInput, AScriptWithoutEndIsAnErrorNotAHang) {
  // /dev/zero never ends: reading it whole can only run out of memory. The program has to give
  // up on it, with a clear line, well within the time it would take to fill the memory.
  expectOneLineError({"--headless", "--script", "/dev/zero"}, 2, "/dev/zero", "/dev/zero",
                     std::chrono::seconds(3));
}

TEST_F(BadInput, ScriptFilesOfEveryShape) {
  // Whole files, as an attacker or a stray editor would make them: one line and status 2, or a
  // correct run; never a crash, a hang, an out-of-memory or an internal error.
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  std::string badLines;
  // Two bytes each, 10 MB in all, so the cost of reporting errors is tested along with that of
  // reading.
  for (int i = 0; i < 5'000'000; ++i) badLines += "x\n";
  const std::string good = "key ENTER\nuntil scene = menu within 60\nexpect scene = menu\n";
  struct Case {
    std::string label;
    std::string text;
    int status;
    std::string firstLine;  // the error output's first line; empty: none
    // -1 leaves the count unchecked, for the binary data, whose number of bad lines is not worth
    // working out.
    long lines;             // lines on the error output
  };
  // Good scripts expect status 0 and no output, bad ones status 2. The 10 MB line is compared by a
  // prefix with the first 236 - 14 = 222 k's. Waits stop at 86400 s, which is a day, so `within
  // 86401` is the first whole number refused. The \x00 cases write the escape, not the byte: the
  // line reads correctly and the path is what is refused.
  const std::vector<Case> cases = {
      {"an empty file", "", 0, "", 0},
      {"only blank and comment lines", "\n  \t\n# nothing\r\n", 0, "", 0},
      {"a byte-order mark and CRLF line ends", "\xEF\xBB\xBF" + good + "wait 0.5\r\n", 0, "", 0},
      {"CRLF line ends", "key ENTER\r\nuntil scene = menu within 60\r\nexpect scene = menu\r\n", 0,
       "", 0},
      {"binary data", binary, 2, "s.vxs:1: the line holds a NUL byte", -1},
      {"a 10 MB line", "key " + std::string(10'000'000, 'k') + "\n", 2,
       "s.vxs:1: unknown key '" + std::string(236 - 14, 'k'), 1},
      {"5 million bad lines", badLines, 2, "s.vxs:1: unknown command 'x'", 21},
      {"wait nan", "wait nan\n", 2, "s.vxs:1: wait takes seconds 0-86400", 1},
      {"wait inf", "wait inf\n", 2, "s.vxs:1: wait takes seconds 0-86400", 1},
      {"wait -1", "wait -1\n", 2, "s.vxs:1: wait takes seconds 0-86400", 1},
      {"wait 1e300", "wait 1e300\n", 2, "s.vxs:1: wait takes seconds 0-86400", 1},
      {"a wait of hours on end", "wait 999999999\n", 2, "s.vxs:1: wait takes seconds 0-86400", 1},
      {"within past a day", "until frame > 5 within 86401\n", 2,
       "s.vxs:1: within takes seconds 0-86400", 1},
      {"an integer past 64 bits", "frames 99999999999999999999999\n", 2,
       "s.vxs:1: frames must be a whole number 1-1000000000, not '99999999999999999999999'", 1},
      {"an unknown key", "key F1\n", 2, "s.vxs:1: unknown key 'F1'", 1},
      {"an unknown field", "expect heroZ = 3\n", 2, "s.vxs:1: unknown name 'heroZ'", 1},
      {"a NUL in a screenshot path", good + "screenshot \"a\\x00b.png\"\n", 2,
       "s.vxs:4: a path cannot hold \\x00", 1},
      {"a NUL in a dump path", "dump \"\\x00\"\n", 2, "s.vxs:1: a path cannot hold \\x00", 1},
  };
  for (const Case& c : cases) {
    write("s.vxs", c.text);
    const Outcome outcome = run({"--headless", "--script", "s.vxs"}, std::chrono::seconds(20));
    ASSERT_TRUE(outcome.finished) << c.label << ": signal " << outcome.signal;
    EXPECT_EQ(outcome.status, c.status) << c.label << "\n" << outcome.err.substr(0, 400);
    // Every line starts with an empty string, so for the good scripts this proves nothing; the
    // count of 0 below is what shows they printed nothing.
    EXPECT_TRUE(outcome.firstLine().starts_with(c.firstLine))
        << c.label << "\n  got:    " << outcome.firstLine().substr(0, 300)
        << "\n  wanted: " << c.firstLine;
    if (c.lines >= 0) {
      EXPECT_EQ(outcome.lines(), c.lines) << c.label;
    }
  }
  // Nothing was written under the name the NUL would have cut the path to.
  EXPECT_FALSE(fs::exists(dir / "a"));
  // The loop has left its last case in s.vxs, so the long script is written again.
  write("s.vxs", badLines);
  const Outcome cut = run({"--headless", "--script", "s.vxs"});
  // The first 20 bad lines are reported and the rest summed up in one: 5000000 - 20 = 4999980, and
  // 20 + 1 gives the 21 lines expected in the table above.
  EXPECT_TRUE(
      cut.err.ends_with("s.vxs:20: unknown command 'x' (key type wait frames until expect "
                        "screenshot dump quit snapshot restore)\n"
                        "s.vxs: ... and 4999980 more line(s) not checked\n"))
      << cut.err.substr(cut.err.size() > 300 ? cut.err.size() - 300 : 0);
}

TEST_F(BadInput, WhatIsNoRegularFileIsRefusedBeforeAnyRead) {
  // A FIFO nobody writes to would hang a read for ever; a folder and a device are no scripts.
  // The standard input is read when asked for by name.
  const fs::path fifo = dir / "pipe.vxs";
  // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does here.
  // A program that opened it that way before looking at its type would hang until the time limit.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  expectOneLineError({"--headless", "--script", "pipe.vxs"}, 2,
                     "vexar: cannot read pipe.vxs: not a regular file", "a FIFO as --script");
  expectOneLineError({"--replay", "pipe.vxs"}, 2, "vexar: cannot read pipe.vxs: not a regular file",
                     "a FIFO as --replay");
  expectOneLineError({"--verify", "pipe.vxs"}, 2, "vexar: cannot read pipe.vxs: not a regular file",
                     "a FIFO as --verify");
  // Read as a file, /dev/null would be an empty script, which is valid and ends with 0. Status 2
  // therefore shows that the type of the file decides, not its contents.
  expectOneLineError({"--headless", "--script", "/dev/null"}, 2,
                     "vexar: cannot read /dev/null: not a regular file", "a device as --script");
  // The good script is the child's standard input here. The empty `{}` keeps standard output in
  // run()'s own file.
  for (const std::string name : {"-", "/dev/stdin"}) {
    const Outcome piped = run({"--headless", "--script", name, "--tones", "t.csv"},
                              std::chrono::seconds(20), {}, goodScript);
    EXPECT_EQ(piped.status, 0) << name << ": " << piped.err;
    EXPECT_TRUE(fs::exists(dir / "t.csv")) << name;
    // Removed so that the second name has to write the list itself instead of finding the first
    // one's.
    fs::remove(dir / "t.csv");
  }
}

TEST_F(BadInput, OutputsAreCheckedBeforeTheRunStarts) {
  // A run of a day of game time would take minutes here: each of these must fail at once.
  const std::string day = write("day.vxs", "key ENTER\nwait 86400\nwait 86400\n");
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The waits add up to 2 x 86400 = 172800 s. At 48000 samples of 2 bytes a second that is
  // 16588800000 bytes, even for one channel, and a WAV file's 32-bit sizes end below 4294967296.
  // That can be worked out from the script alone, so the case must fail without playing anything.
  const std::vector<Case> cases = {
      {{"--headless", "--script", day, "--tones", "missing/t.csv"},
       "vexar: cannot write missing/t.csv: No such file or directory"},
      {{"--headless", "--script", day, "--wav", "w.wav"},
       "vexar: cannot write w.wav: the script's waits alone run 172800 s, longer than a WAV file "
       "holds"},
      {{"--headless", "--script", day, "--record", "/dev/full"},
       "vexar: cannot write /dev/full: No space left on device"},
      {{"--headless", "--script", day, "--record", "missing/r.vxs"},
       "vexar: cannot write missing/r.vxs: No such file or directory"},
  };
  for (const Case& c : cases) {
    // Ten seconds is far less than the run itself would take, so a check made only at the end
    // shows up as "ran on".
    const Outcome outcome = run(c.args, std::chrono::seconds(10));
    ASSERT_TRUE(outcome.finished) << commandLine(c.args) << ": ran on";
    EXPECT_EQ(outcome.status, 2) << commandLine(c.args);
    EXPECT_EQ(outcome.err, c.line + "\n") << commandLine(c.args);
  }
  // The refusal comes before the output is created, so not even an empty file may be there.
  EXPECT_FALSE(fs::exists(dir / "w.wav"));
}

TEST_F(BadInput, ARecordingNeverTouchesWhatWasThereBefore) {
  // No display: the window cannot open. The file named, whatever it is, stays as it was.
  const std::string old = write("old.vxs", "the player's own file\n");
  // Status 1 is for the window that cannot open, unlike the 2 that bad input gets. The recording
  // was asked for and accepted by then, which makes this the moment when a file opened too early
  // would already have been emptied.
  const Outcome noWindow = run({"--record", "old.vxs"});
  EXPECT_EQ(noWindow.status, 1) << noWindow.err;
  EXPECT_NE(noWindow.err.find("vexar: cannot open a window"), std::string::npos) << noWindow.err;
  EXPECT_EQ(readFile(old), "the player's own file\n");
  EXPECT_FALSE(fs::exists(dir / "old.vxs.part"));

  // A device node made like /dev/null (a root-only test).
  const fs::path node = dir / "null-like";
  // mknod fails without the privilege for it, and the block is then skipped. Device 1, 3 is the
  // null device on Linux.
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    EXPECT_EQ(run({"--record", "null-like"}).status, 1);
    // Still a device: the program neither removed the node nor put an ordinary file in its place.
    EXPECT_TRUE(fs::is_character_file(node));
  }

  // A FILE.part from a recording cut short is the player's keys: refused, both kept.
  const std::string part = write("old.vxs.part", "until time >= 1.0 within 61\nkey ENTER\n");
  // Headless, so that the missing display cannot be what stops the run: the old .part has to be.
  expectOneLineError({"--headless", "--script", goodScript, "--record", "old.vxs"}, 2,
                     "vexar: cannot write old.vxs: old.vxs.part is there already (a recording cut "
                     "short?): replay it or move it away",
                     "an old FILE.part");
  EXPECT_EQ(readFile(part), "until time >= 1.0 within 61\nkey ENTER\n");
  EXPECT_EQ(readFile(old), "the player's own file\n");
}

TEST_F(BadInput, TheScoresShowAsVerifiedOnlyWhatTheirCapsulesProveAndAreOnlyRead) {
  // A real capsule of a run that scored 1000, and a table a player has edited: a forged entry,
  // the real capsule claimed for another score, a run spoilt by hand, a terminal's escape in a
  // date. --scores replays each capsule, lists the proven runs, shows the others apart with the
  // reason, warns of the spoilt one by its line, and leaves the file as it was.
  const std::string script = write("run.vxs",
                                   "key ENTER\nuntil scene = menu within 60\nkey s\nwait 1\n"
                                   "key p\nwait 2.2\nkey o\nwait 2\nkey ESC\nwait 3\n");
  // run() sets XDG_DATA_HOME to `dir / "data"`, so this is the folder where the child looks for
  // its scores.
  fs::create_directories(dir / "data" / "vexar" / "capsules");
  const std::string capsule = (dir / "data" / "vexar" / "capsules" / "real.vxs").string();
  // The capsule comes from the program itself, so its replay is real evidence. ASSERT, because
  // every check below depends on it.
  ASSERT_EQ(run({"--headless", "--script", script, "--record", capsule}).status, 0);
  // Each entry is nine lines long, counting the empty one in front, and the line numbers beside
  // the table depend on that.
  const auto entry = [](const std::string& score, const std::string& path,
                        const std::string& date) {
    return "\n[[run]]\nscore = " + score +
           "\nsector = 1\nspeed = \"Fast\"\nassisted = false\ndate = \"" + date +
           "\"\nplay_s = 16.8\ncapsule = \"" + path + "\"\n";
  };
  const std::string table = "version = 1\n" +                                      // 1
                            entry("1000", capsule, "2027-01-04T10:00:00Z") +         // 2-10
                            entry("2147483647", "/nonexistent/forged.vxs",
                                  "2027-01-04T10:00:01Z\\u001b[2J") +                // 11-19
                            entry("5000", capsule, "2027-01-04T10:00:02Z") +         // 20-28
                            "\n[[run]]\nscore = 1\ncheat = true\n";                  // 29-32
  const fs::path file = dir / "data" / "vexar" / "scores.toml";
  std::ofstream(file, std::ios::binary) << table;

  const Outcome shown = run({"--scores"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "vexar: " + file.string() +
                           ":30: a run with an unknown key 'cheat'; left out\n");
  const std::string& out = shown.out;
  const std::size_t apart = out.find("Not verified");
  // The position of this heading divides the output into proven runs before it and the others
  // after, so the comparisons below make no sense without it.
  ASSERT_NE(apart, std::string::npos) << out;
  // A text that is missing gives npos, the largest value, so this fails both when the proven run
  // is absent and when it is listed below the heading.
  EXPECT_LT(out.find("   1      1000  sector 1      16.8 s  2027-01-04T10:00:00Z  " + capsule),
            apart)
      << out;
  EXPECT_GT(out.find("2147483647"), apart) << out;
  EXPECT_NE(out.find("2027-01-04T10:00:01Z\\x1b[2J  /nonexistent/forged.vxs\n"
                     "        Fast: its capsule /nonexistent/forged.vxs is not there\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Fast: its capsule replays to score 1000, sector 1, not to score 5000, "
                     "sector 1\n"),
            std::string::npos)
      << out;
  // The escape may appear only written out as \x1b; one raw byte of it would reach the player's
  // terminal.
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(readFile(file), table);
  EXPECT_FALSE(fs::exists(file.string() + ".bad"));
}

TEST_F(BadInput, PathsInMessagesHaveTheirControlCharactersWrittenOut) {
  // A terminal's escapes and a line break in a path given: the one line names the path with
  // them written out, and the terminal never receives them.
  const std::string odd = "no\x1b[2J/such\nfolder";
  // The doubled backslashes make this the literal text expected. Paths are written with lower-case
  // digits and \n for a line break, where a bad argument in CommandLines shows upper-case digits
  // and \x0A.
  const std::string shown = "no\\x1b[2J/such\\nfolder";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--script", goodScript, "--tones", odd + "/t.csv"},
       "vexar: cannot write " + shown + "/t.csv: No such file or directory"},
      {{"--headless", "--script", goodScript, "--record", odd + "/run.vxs"},
       "vexar: cannot write " + shown + "/run.vxs: No such file or directory"},
      {{"--headless", "--script", "gone\x1b]0;owned\x07.vxs"},
       "vexar: cannot read gone\\x1b]0;owned\\x07.vxs: No such file or directory"},
      {{"--headless", "--script", "dump-odd.vxs"},
       "dump-odd.vxs:2: cannot write " + shown + "/x.json: No such file or directory"},
  };
  write("dump-odd.vxs", "wait 1\ndump \"no\\x1b[2J/such\\x0afolder/x.json\"\n");
  for (const auto& c : cases) {
    const Outcome outcome = expectOneLineError(c.args, 2, c.message, commandLine(c.args));
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << outcome.err;
  }
}

TEST_F(BadInput, OutputsAreComparedByTheFilesTheyWriteThroughLinks) {
  // A link to a file not made yet, a link to a link, a folder's link: each names the file it
  // leads to, and two outputs may not lead to one file.
  fs::create_symlink("t1.csv", dir / "link.csv");       // dangling: t1.csv is not there yet
  // A relative target is resolved from the folder that holds the link, so link2.csv leads to
  // link.csv and on to t1.csv, all in `dir`.
  fs::create_symlink("link.csv", dir / "link2.csv");    // a link to that link
  fs::create_directories(dir / "real");
  fs::create_directory_symlink("real", dir / "alias");  // a folder under two names
  // None of the files named exists yet, so they cannot be compared as files on disk: the links
  // have to be followed to the path they lead to. The message repeats the name as given on the
  // command line, not the resolved one.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--script", goodScript, "--record", "link.csv", "--tones", "t1.csv"},
       "vexar: --tones names the same file as --record, 't1.csv'"},
      {{"--headless", "--script", goodScript, "--record", "link2.csv", "--wav", "t1.csv"},
       "vexar: --wav names the same file as --record, 't1.csv'"},
      {{"--headless", "--script", goodScript, "--tones", "alias/t.csv", "--wav", "real/t.csv"},
       "vexar: --wav names the same file as --tones, 'real/t.csv'"},
  };
  for (const auto& c : cases) expectOneLineError(c.args, 2, c.message, commandLine(c.args));
  // The refusal comes before any output is opened; opening link.csv for writing would have created
  // t1.csv.
  EXPECT_FALSE(fs::exists(dir / "t1.csv"));
  EXPECT_TRUE(fs::is_empty(dir / "real"));
}

TEST_F(BadInput, AScriptsOwnOutputsNeverGoOverItsOtherFiles) {
  // screenshot and dump are checked against the script, the capsule being written and every
  // other output, as the command line's outputs are: one line at the script's line, status 2,
  // every file as it was.
  const std::string self = write("self.vxs", "wait 1\nscreenshot self.vxs\n");
  const std::string dump = write("dump.vxs", "wait 1\ndump out.csv\n");
  const std::string record = write("record.vxs", "wait 1\ndump rec.vxs\n");
  const std::string linked = write("linked.vxs", "wait 1\nscreenshot shot-link.png\n");
  // A screenshot written through this link would replace the script that is being run.
  fs::create_symlink("linked.vxs", dir / "shot-link.png");  // the script under another name
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--script", "self.vxs"},
       "self.vxs:2: screenshot names the same file as the script, 'self.vxs'"},
      {{"--headless", "--script", "dump.vxs", "--tones", "out.csv"},
       "dump.vxs:2: dump names the same file as --tones, 'out.csv'"},
      {{"--headless", "--script", "record.vxs", "--record", "rec.vxs"},
       "record.vxs:2: dump names the same file as --record, 'rec.vxs'"},
      {{"--headless", "--script", "linked.vxs", "--tones", "t.csv", "--record", "r.vxs"},
       "linked.vxs:2: screenshot names the same file as the script, 'shot-link.png'"},
  };
  for (const auto& c : cases) expectOneLineError(c.args, 2, c.message, commandLine(c.args));
  // The clash must be found before the file is opened for writing, which would empty it, so each
  // script is compared whole.
  EXPECT_EQ(readFile(self), "wait 1\nscreenshot self.vxs\n");
  EXPECT_EQ(readFile(dump), "wait 1\ndump out.csv\n");
  EXPECT_EQ(readFile(record), "wait 1\ndump rec.vxs\n");
  EXPECT_EQ(readFile(linked), "wait 1\nscreenshot shot-link.png\n");
}

TEST_F(BadInput, SnapshotsAreBoundedWithOneLine) {
  std::string text = "wait 0.1\n";
  for (std::size_t n = 0; n <= script::kMostSnapshots; ++n) {
    text += "snapshot s" + std::to_string(n) + "\n";
  }
  write("many.vxs", text);
  expectOneLineError({"--headless", "--script", "many.vxs"}, 2,
                     "many.vxs:" + std::to_string(script::kMostSnapshots + 2) +
                         ": a script keeps at most " + std::to_string(script::kMostSnapshots) +
                         " snapshots",
                     "too many snapshots");
  // A name used again replaces its snapshot: any number of those.
  std::string again = "wait 0.1\n";
  // 3000 commands but only ten names, s0 to s9, so no more than ten snapshots are held at once.
  // The restore after them shows that a replaced name can still be used.
  for (int n = 0; n < 3000; ++n) again += "snapshot s" + std::to_string(n % 10) + "\n";
  write("again.vxs", again + "restore s3\nquit\n");
  const Outcome outcome = run({"--headless", "--script", "again.vxs"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
}

TEST_F(BadInput, TheToneListIsWrittenAsTheRunGoesAndAKilledRunKeepsItsTones) {
  // The credits' tune, then a day of waiting: once the tune is in t.csv.part the run is killed
  // outright. The part holds the tune's rows as a whole run's list has them.
  write("tune.vxs", "wait 30\n");
  ASSERT_EQ(run({"--headless", "--script", "tune.vxs", "--tones", "whole.csv"}).status, 0);
  const std::string whole = readFile(dir / "whole.csv");
  // Makes sure the reference list has rows. Were it empty, the loop below would end at once,
  // because a .part file not there yet also reads as an empty string.
  ASSERT_GT(std::count(whole.begin(), whole.end(), '\n'), 10) << whole;
  write("long.vxs", "wait 86400\nwait 86400\n");
  // Forked here and not through run(), which would wait for the end of a run that is meant to be
  // killed in the middle. execl hands on the test's own environment, without run()'s changes to
  // it.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execl(VEXAR_BINARY, VEXAR_BINARY, "--headless", "--script", "long.vxs", "--tones", "t.csv",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits for the whole list, not for the file to appear, so the kill cannot land in the middle of
  // the tune. If the rows never come, the deadline ends the loop and the comparison below fails.
  while (readFile(dir / "t.csv.part") != whole && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // SIGKILL gives the program no chance to flush anything, so these rows must have reached the
  // file while it was still running.
  EXPECT_EQ(readFile(dir / "t.csv.part"), whole);
  // The final name appears only for a run that was completed.
  EXPECT_FALSE(fs::exists(dir / "t.csv"));
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a hidden file left behind";
  }
}

TEST_F(BadInput, ARecordingWhoseFolderWentSaysTheKeysAreLost) {
  // The recording's folder removed while the run goes on, then a stop signal: the capsule
  // cannot be completed, and the line says so, naming no file that is not there.
  fs::create_directories(dir / "gone");
  // `key p` is pressed only after the menu is reached, and the day-long wait after it keeps the
  // run going until the signal.
  write("endless.vxs", "key ENTER\nuntil scene = menu within 60\nkey p\nwait 86400\n");
  const pid_t child = ::fork();
  if (child == 0) {
    // Opened before the chdir and put in place of the error output, as in run(); the message about
    // the lost keys is read from it.
    const int err = ::open((dir / "child.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::chdir(dir.c_str()) != 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::execl(VEXAR_BINARY, VEXAR_BINARY, "--headless", "--script", "endless.vxs", "--record",
            "gone/run.vxs", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Once `key p` is in the .part file the recording is open and has keys to lose. Removing the
  // folder sooner would only test an output that cannot be opened.
  while (readFile(dir / "gone" / "run.vxs.part").find("key p") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Linux lets an open file be unlinked, so the child can go on writing without an error. The loss
  // shows only when the recording has to be completed under its name, which the signal below
  // brings on.
  fs::remove_all(dir / "gone");
  ::kill(child, SIGTERM);
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  const std::string err = readFile(dir / "child.stderr");
  EXPECT_NE(err.find("vexar: cannot write gone/run.vxs: No such file or directory; "
                     "gone/run.vxs.part is gone too: the run's keys are lost"),
            std::string::npos)
      << err;
  // That wording would send the player to a .part file that went with the folder.
  EXPECT_EQ(err.find("the keys so far are in"), std::string::npos) << err;
}

TEST_F(BadInput, StopSignalsCompleteAHeadlessRecording) {
  // SIGTERM, SIGINT, SIGHUP: the capsule gets its closing lines, the tone list is written, the
  // status says which signal; the capsule verifies.
  const std::string endless = write("endless.vxs",
                                    "key ENTER\nuntil scene = menu within 60\n"
                                    "key p\nwait 86400\nwait 86400\n");
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // The round before left both files. Without this, a signal that completed nothing could pass
    // on the previous signal's recording and tones.
    fs::remove(dir / "run.vxs");
    fs::remove(dir / "t.csv");
    const pid_t child = ::fork();
    // An ignored signal stays ignored across exec, and a test started in the background may have
    // inherited SIGINT that way. Putting it back to its default first gives each child the same
    // start.
    if (child == 0) {
      ::signal(SIGINT, SIG_DFL);
      const int err = ::open((dir / "child.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || ::chdir(dir.c_str()) != 0 || ::dup2(err, 2) < 0) ::_exit(127);
      ::execl(VEXAR_BINARY, VEXAR_BINARY, "--headless", "--script", "endless.vxs", "--record",
              "run.vxs", "--tones", "t.csv", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Once the first key is in the recording, the run is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The recording must have begun before the signal is sent, or there would be no capsule to
    // complete.
    while (readFile(dir / "run.vxs.part").find("key p") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, signal);
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    // The program has to catch the signal and exit by itself; the default action would show as
    // killed. WEXITSTATUS below means something only after this holds.
    ASSERT_TRUE(WIFEXITED(wstatus)) << "signal " << signal << " killed it";
    // The shell's convention for an end by signal: 129 for SIGHUP (1), 130 for SIGINT (2), 143 for
    // SIGTERM (15).
    EXPECT_EQ(WEXITSTATUS(wstatus), 128 + signal);
    EXPECT_NE(readFile(dir / "child.stderr").find(": the run stopped at "), std::string::npos)
        << readFile(dir / "child.stderr");
    EXPECT_FALSE(fs::exists(dir / "run.vxs.part"));
    // The newline in front makes sure that the hash check begins a line of its own. It belongs to
    // the closing lines, so a recording that merely stopped would lack it.
    EXPECT_NE(readFile(dir / "run.vxs").find("\nexpect hash = "), std::string::npos);
    EXPECT_TRUE(readFile(dir / "t.csv").starts_with("start_s,end_s,frequency_hz\n"));
    // The replay runs only as far as the signal let the game get, not the two days in the script,
    // so it ends within run()'s time limit.
    const Outcome verified = run({"--verify", "run.vxs"});
    EXPECT_EQ(verified.status, 0) << verified.err;
  }
}

}  // namespace
}  // namespace vexar::app
