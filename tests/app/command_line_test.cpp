// The command line: what each option sets, and every way to get it wrong.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vexar::app {
namespace {

Options parse(const std::vector<std::string_view>& args) { return parseCommandLine(args); }

TEST(CommandLine, HeadlessRunWithOutputs) {
  const Options options =
      parse({"--headless", "--script", "a.vxs", "--tones=t.csv", "--wav", "w.wav", "--stats"});
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.scriptPath, "a.vxs");
  EXPECT_EQ(options.tonesPath, "t.csv");
  EXPECT_EQ(options.wavPath, "w.wav");
  EXPECT_TRUE(options.stats);
}

TEST(CommandLine, WindowOptions) {
  const Options defaults = parse({});
  EXPECT_FALSE(defaults.headless);
  EXPECT_EQ(defaults.scale, 0);
  EXPECT_EQ(defaults.volume_percent, 100);

  const Options options = parse({"--fullscreen", "--integer-scale", "--scale", "3", "--mute",
                                 "--volume=0", "--record", "keys.vxs"});
  EXPECT_TRUE(options.fullscreen);
  EXPECT_TRUE(options.integerScale);
  EXPECT_EQ(options.scale, 3);
  EXPECT_TRUE(options.mute);
  EXPECT_EQ(options.volume_percent, 0);
  EXPECT_EQ(options.recordPath, "keys.vxs");
  EXPECT_EQ(parse({"--replay", "k.vxs", "--volume", "100"}).replayPath, "k.vxs");
}

TEST(CommandLine, HelpAndVersionWinOverEverythingElse) {
  EXPECT_TRUE(parse({"--headless", "--help"}).help);
  EXPECT_TRUE(parse({"--version", "--script", "x"}).version);
  EXPECT_EQ(versionText(), "vexar 1.0.0\n");
}

TEST(CommandLine, ErrorsNameTheOptionAndWhy) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--speed"}, "unknown option '--speed'"},
      {{"-h"}, "unexpected argument '-h'"},
      {{"script.vxs"}, "unexpected argument 'script.vxs'"},
      {{"--scale"}, "--scale needs a value"},
      {{"--scale="}, "--scale needs a value"},
      {{"--scale", "0"}, "--scale takes a whole number 1-10, not '0'"},
      {{"--scale", "2x"}, "--scale takes a whole number 1-10, not '2x'"},
      {{"--volume", "101"}, "--volume takes a whole number 0-100, not '101'"},
      {{"--volume", "-5"}, "--volume takes a whole number 0-100, not '-5'"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--mute", "--mute"}, "--mute given twice"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--headless", "--script", "a", "--fullscreen"},
       "--fullscreen is for the window, not --headless"},
      {{"--headless", "--script", "a", "--replay", "b"},
       "--replay is for the window, not --headless"},
      {{"--headless", "--script", "a", "--volume", "3"},
       "--volume is for the window, not --headless"},
      {{"--script", "a.vxs"},
       "--script needs --headless (to play a script in the window, use --replay FILE)"},
      {{"--tones", "t.csv"}, "--tones needs --headless"},
      {{"--wav", "w.wav"}, "--wav needs --headless"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay exclude each other"},
  };
  for (const Case& c : cases) {
    std::string message = "(no error)";
    try {
      parseCommandLine(c.args);
    } catch (const UsageError& error) {
      message = error.message;
    }
    EXPECT_EQ(message, c.message) << c.args.front();
  }
}

TEST(CommandLine, HelpHasOneLineForEveryOption) {
  const std::vector<std::string> options = {
      "--fullscreen",   "--integer-scale", "--scale N",  "--mute",        "--volume 0-100",
      "--record FILE",  "--replay FILE",   "--headless", "--script FILE", "--tones FILE.csv",
      "--wav FILE.wav", "--stats",         "--help",     "--version"};
  const std::string help = helpText();
  for (const std::string& option : options) {
    EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << option;
  }
  // And each option the help names is one the parser takes.
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("  --", 0) != 0) continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    bool known = false;
    for (const std::string& option : options) known = known || option.rfind(name, 0) == 0;
    EXPECT_TRUE(known) << name;
  }
}

}  // namespace
}  // namespace vexar::app
