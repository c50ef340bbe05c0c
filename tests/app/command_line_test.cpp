// The command line: what each option sets, what --help lists, and the files a run may not name
// twice. Every bad command line, with its message and exit status, is in bad_input_test.cpp,
// through the real binary.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/temp_folder.h"

namespace vexar::app {
namespace {

namespace fs = std::filesystem;

// For command lines that must be accepted: it unwraps the result without looking at it, so an
// expected refusal belongs in usageError instead.
Options parse(const std::vector<std::string_view>& args) { return parseCommandLine(args).value(); }

// Gives the refusal's message, or the marker "(no error)" when the arguments parse, so one string
// comparison can check either outcome.
std::string usageError(const std::vector<std::string_view>& args) {
  const Result<Options> parsed = parseCommandLine(args);
  return parsed ? "(no error)" : parsed.reason();
}

TEST(CommandLine, HeadlessRunWithOutputs) {
  // Both spellings of a value are mixed here: "--tones=t.csv" in one argument and "--wav", "w.wav"
  // in two must fill their fields alike.
  const Options options =
      parse({"--headless", "--script", "a.vxs", "--tones=t.csv", "--wav", "w.wav", "--palette",
             "amber", "--voice=speaker", "--config", "my.toml", "--record", "run.vxs", "--stats"});
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.scriptPath, "a.vxs");
  EXPECT_EQ(options.tonesPath, "t.csv");
  EXPECT_EQ(options.wavPath, "w.wav");
  EXPECT_EQ(options.palette, "amber");
  EXPECT_EQ(options.voice, port::Voice::Speaker);
  EXPECT_EQ(options.recordPath, "run.vxs");
  EXPECT_EQ(options.configPath, "my.toml");
  EXPECT_TRUE(options.stats);
}

TEST(CommandLine, WindowOptionsOverrideTheSettingsOnlyWhenGiven) {
  // With no arguments the optional fields stay empty, which keeps "not given" apart from any value
  // a user can type.
  const Options defaults = parse({});
  EXPECT_FALSE(defaults.headless);
  EXPECT_FALSE(defaults.fullscreen);
  EXPECT_EQ(defaults.scaling, std::nullopt);
  EXPECT_EQ(defaults.windowScale, std::nullopt);
  EXPECT_EQ(defaults.palette, std::nullopt);
  EXPECT_EQ(defaults.volume_percent, std::nullopt);
  EXPECT_EQ(defaults.voice, std::nullopt);
  EXPECT_EQ(defaults.replaySpeed, 1);

  const Options options =
      parse({"--fullscreen", "--scaling", "square", "--palette", "amber", "--scale", "3",
             "--scanlines", "--mute", "--volume=0", "--record", "keys.vxs", "--no-config"});
  EXPECT_TRUE(options.fullscreen);
  EXPECT_EQ(options.scaling, port::ScalingMode::Square);
  EXPECT_EQ(options.palette, "amber");
  EXPECT_EQ(options.windowScale, 3);
  EXPECT_TRUE(options.scanlines);
  EXPECT_TRUE(options.mute);
  // An empty optional does not equal 0, so this fails if a volume of zero is mistaken for no
  // volume at all.
  EXPECT_EQ(options.volume_percent, 0);
  EXPECT_EQ(options.recordPath, "keys.vxs");
  EXPECT_TRUE(options.noConfig);

  const Options replay = parse({"--replay", "k.vxs", "--speed", "100"});
  EXPECT_EQ(replay.replayPath, "k.vxs");
  EXPECT_EQ(replay.replaySpeed, 100);
  // A second way to set the field that --scaling sets.
  EXPECT_EQ(parse({"--integer-scale"}).scaling, port::ScalingMode::Integer);
}

TEST(CommandLine, EachRunOfItsOwn) {
  EXPECT_TRUE(parse({"--show-settings", "--palette", "green", "--config", "x.toml"}).showSettings);
  EXPECT_TRUE(parse({"--scores"}).scores);
  EXPECT_EQ(parse({"--verify", "run.vxs"}).verifyPath, "run.vxs");
}

TEST(CommandLine, HelpAndVersionWinOverEverythingElse) {
  EXPECT_TRUE(parse({"--headless", "--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);  // as GNU programs take it
  EXPECT_TRUE(parse({"--mute", "-h"}).help);
  // Script and tones both name "x", a clash that is refused in an ordinary run; --version has to
  // win before that check counts.
  EXPECT_TRUE(parse({"--version", "--script", "x", "--tones", "x"}).version);
  EXPECT_EQ(versionText(), "vexar 1.0.0\n");
}

TEST(CommandLine, AValueMayStartWithDashesOnlyAfterAnEqualsSign) {
  // The word after --record begins with dashes, so it is not taken as the value. The equals sign
  // lifts that limit, and a lone "-" passes either way.
  EXPECT_EQ(usageError({"--record", "--mute"}), "--record needs a value");
  EXPECT_EQ(parse({"--record=--mute"}).recordPath, "--mute");
  EXPECT_EQ(parse({"--record", "-"}).recordPath, "-");
}

TEST(CommandLine, HelpFitsATerminalAndEveryOptionItNamesIsTaken) {
  std::istringstream lines(helpText());
  std::string line;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    for (std::size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2)) {
      // The name ends at the first character that is neither a lowercase letter nor a hyphen, so
      // "--tones=FILE" would yield "--tones". If it runs to the end of the line, end is npos and
      // substr cuts the oversized length to what is left.
      const std::size_t end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
      const std::string name = line.substr(at, end - at);
      // An option that needs a value is still refused when passed alone, so only the "unknown
      // option" message counts as a failure.
      EXPECT_EQ(usageError({name}).find("unknown option"), std::string::npos) << name;
    }
  }
}

// Runs each test inside its own temporary folder, so the relative names in the cases resolve to
// the files made here. The working directory belongs to the whole process, so it must be put back
// afterwards.
class CommandLineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(temp_.path());
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // link is made and the test runs.
    std::ofstream("a.vxs") << "quit\n";
    fs::create_symlink("a.vxs", "link.vxs");
  }
  // Runs before the members are destroyed, so the process has left the folder by the time temp_
  // goes.
  void TearDown() override { fs::current_path(previous_); }
  vexar::testing::TempFolder temp_;
  fs::path previous_;
};

TEST_F(CommandLineFiles, AnOutputMayNameNoOtherFileOfTheRun) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  // One file is reached by different spellings: through "./", through a symbolic link, and through
  // "sub/../out", where neither sub nor out exists yet. The message names the option that clashes,
  // then the earlier one, and quotes the path as typed.
  const std::vector<Case> cases = {
      {{"--headless", "--script", "a.vxs", "--tones", "./a.vxs"},
       "--tones names the same file as --script, './a.vxs'"},
      {{"--headless", "--script", "a.vxs", "--wav", "link.vxs"},
       "--wav names the same file as --script, 'link.vxs'"},
      {{"--headless", "--script", "a.vxs", "--tones", "out", "--wav", "sub/../out"},
       "--wav names the same file as --tones, 'sub/../out'"},
      {{"--record", "k.vxs", "--config", "k.vxs"},
       "--record names the same file as --config, 'k.vxs'"},
      // Devices take any number of outputs; two inputs may be one file.
      {{"--headless", "--script", "a.vxs", "--tones", "/dev/null", "--wav", "/dev/null"},
       "(no error)"},
      {{"--headless", "--script", "a.vxs", "--config", "b.toml"}, "(no error)"},
  };
  for (const Case& c : cases) EXPECT_EQ(usageError(c.args), c.message) << c.args.back();
}

}  // namespace
}  // namespace vexar::app
