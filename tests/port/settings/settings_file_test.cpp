// Reading vexar.toml: the values a file gives, the warnings a bad one gives, and that nothing in
// a file stops the game.

#include "port/settings/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <random>

#include "port/display/palette.h"
#include "tests/kit/temp_folder.h"

namespace vexar::port {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using vexar::testing::readText;
using vexar::testing::TempFolder;
using vexar::testing::writeText;

// "PATH" in an expected warning stands for the file's path.
std::vector<std::string> withPath(const std::vector<std::string>& lines,
                                  const std::filesystem::path& path) {
  std::vector<std::string> out;
  // Each line is copied, so the caller's list keeps its PATH. Only the first PATH in a line is
  // replaced, which is enough because an expected warning names the file once, at its start. A
  // line without one passes through unchanged.
  for (std::string line : lines) {
    if (const size_t at = line.find("PATH"); at != std::string::npos) {
      line.replace(at, 4, path.string());
    }
    out.push_back(line);
  }
  return out;
}

// Compares the values group by group and leaves their sources out: a setting read from a file
// carries the path and line it came from, while the expected settings are filled in by hand
// without them. A failure also shows which group differs.
void expectSameValues(const Settings& actual, const Settings& expected) {
  EXPECT_EQ(actual.display, expected.display);
  EXPECT_EQ(actual.sound, expected.sound);
  EXPECT_EQ(actual.controls, expected.controls);
  EXPECT_EQ(actual.paths, expected.paths);
}

// The file mixes forms a player may write by hand: comments on their own line and after a value, a
// list over several lines, an empty list, and a quoted key with a space in it. Its values differ
// from the defaults that the warnings further down name (window_scale 3, volume 100, palette
// cga1), so a key that was skipped would fail the comparison.
TEST(LoadSettings, GoodFileGivesEveryValueAndItsLine) {
  TempFolder folder;
  const auto path = folder / "vexar.toml";
  writeText(path,
            "# my settings\n"
            "version = 1\n"
            "\n"
            "[display]\n"
            "fullscreen = true\n"
            "scaling = \"integer\"   # crisp\n"
            "window_scale = 4\n"
            "palette = \"amber\"\n"
            "scanlines = true\n"
            "\n"
            "[sound]\n"
            "volume = 40\n"
            "mute = true\n"
            "voice = \"speaker\"\n"
            "\n"
            "[controls]\n"
            "right = [\"d\", \"pad:dpright\"]\n"
            "cursor_walk = false\n"
            "jump = [\n"
            "  \"SPACE\",\n"
            "]\n"
            "\"left key\" = []\n"
            "\n"
            "[paths]\n"
            "screenshots = \"~/shots\"\n");
  const LoadedSettings loaded = loadSettings(path);
  EXPECT_THAT(loaded.warnings, ::testing::IsEmpty());
  EXPECT_FALSE(loaded.saveBlocked);

  Settings expected;
  expected.display = {.fullscreen = true,
                      .scaling = ScalingMode::Integer,
                      .windowScale = 4,
                      .palette = "amber",
                      .scanlines = true};
  expected.sound = {.volume = 40, .mute = true, .voice = Voice::Speaker};
  expected.controls.cursorWalk = false;
  // cursor_walk stands between right and jump in the file but is a setting of its own, so it must
  // not turn up among the bindings. "left key" has an empty list, which is a binding to no keys
  // rather than a missing one, so its entry stays.
  expected.controls.bindings = {
      {"right", {"d", "pad:dpright"}}, {"jump", {"SPACE"}}, {"left key", {}}};  // file order
  expected.paths.screenshots = "~/shots";
  expectSameValues(loaded.settings, expected);

  EXPECT_EQ(loaded.settings.sourceOf("version"), Provenance(path.string(), 2));
  EXPECT_EQ(loaded.settings.sourceOf("display.scaling"), Provenance(path.string(), 6));
  EXPECT_EQ(loaded.settings.sourceOf("controls.jump"), Provenance(path.string(), 19));
  EXPECT_EQ(loaded.settings.sourceOf("paths.screenshots"), Provenance(path.string(), 25));
}

TEST(LoadSettings, MissingFileGivesDefaultsQuietly) {
  TempFolder folder;
  // The folder is missing as well as the file. A player who never wrote any settings has made no
  // mistake, so there is nothing to warn about, and saving stays allowed because there is no file
  // whose contents could be lost.
  const LoadedSettings loaded = loadSettings(folder / "none" / "vexar.toml");
  EXPECT_EQ(loaded.settings, Settings{});
  EXPECT_THAT(loaded.warnings, ::testing::IsEmpty());
  EXPECT_FALSE(loaded.saveBlocked);
}

// One faulty file and what must come of it: the warnings in the file's order, and the settings
// given as changes to the defaults. A case that leaves expected out asks for the plain defaults.
struct BadValueCase {
  const char* name;
  std::string text;
  std::vector<std::string> warnings;
  std::function<void(Settings&)> expected = {};  // applied to the defaults
};

// GoogleTest finds this by the argument's type and calls it to print a case. Without it a failure
// would show the struct as a dump of its raw bytes.
void PrintTo(const BadValueCase& c, std::ostream* out) { *out << c.name; }

class BadValue : public ::testing::TestWithParam<BadValueCase> {};

// One warning per bad line, with its line; that key only keeps its default, the rest is read,
// and the file stays writable.
TEST_P(BadValue, WarnsOnceAndDefaultsThatKeyOnly) {
  const BadValueCase& c = GetParam();
  TempFolder folder;
  const auto path = folder / "vexar.toml";
  writeText(path, c.text);
  const LoadedSettings loaded = loadSettings(path);
  // The whole list is compared, so a second warning about the same line fails the test just as a
  // wrong text does.
  EXPECT_EQ(loaded.warnings, withPath(c.warnings, path));
  Settings expected;
  // Calling an empty std::function throws std::bad_function_call, so a case without changes has to
  // be skipped here.
  if (c.expected) c.expected(expected);
  expectSameValues(loaded.settings, expected);
  // The file did parse, so a later save can still find the place of a single value and replace its
  // text. Only a file that cannot be taken at all blocks saving.
  EXPECT_FALSE(loaded.saveBlocked);
}

// Taken from the palette code, so the expected warnings follow its list of names and need no edit
// here when a palette is added.
const std::string kPalettes(paletteNameList());

INSTANTIATE_TEST_SUITE_P(
    Cases, BadValue,
    ::testing::Values(
        BadValueCase{"VolumeOutOfRange",
                     "[sound]\nvolume = 400\nmute = true\n",
                     {"PATH:2: sound.volume = 400 is out of range (0 to 100); using the default, "
                      "100"},
                     [](Settings& s) { s.sound.mute = true; }},
        BadValueCase{"NegativeWindowScale",
                     "[display]\nwindow_scale = -1\n",
                     {"PATH:2: display.window_scale = -1 is out of range (1 to 10); using the "
                      "default, 3"}},
        BadValueCase{"UnknownPalette",
                     "[display]\nfullscreen = true\npalette = \"pink\"\n",
                     {"PATH:3: display.palette = \"pink\" is not one of " + kPalettes +
                      "; using the default, \"cga1\""},
                     [](Settings& s) { s.display.fullscreen = true; }},
        BadValueCase{"UnknownScaling",
                     "[display]\nscaling = \"big\"\n",
                     {"PATH:2: display.scaling = \"big\" is not one of sharp, integer, square, "
                      "smooth; using the default, \"sharp\""}},
        BadValueCase{"UnknownVoice",
                     "[sound]\nvoice = \"loud\"\n",
                     {"PATH:2: sound.voice = \"loud\" is not one of clean, speaker, raw; using "
                      "the default, \"clean\""}},
        BadValueCase{"TextForBoolean",
                     "[display]\nfullscreen = \"yes\"\n",
                     {"PATH:2: display.fullscreen must be true or false, not \"yes\"; using the "
                      "default, false"}},
        BadValueCase{"DecimalForWholeNumber",
                     "[display]\nwindow_scale = 2.5\n",
                     {"PATH:2: display.window_scale must be a whole number from 1 to 10, not a "
                      "decimal number; using the default, 3"}},
        BadValueCase{"NumberForName",
                     "[sound]\nvoice = 3\n",
                     {"PATH:2: sound.voice must be one of clean, speaker, raw, not 3; using the "
                      "default, \"clean\""}},
        BadValueCase{"RelativeScreenshotFolder",
                     "[paths]\nscreenshots = \"shots\"\n",
                     {"PATH:2: paths.screenshots = \"shots\" is not an absolute folder or one "
                      "starting with ~/, with no NUL in it; using the default, \"\""}},
        BadValueCase{"ScreenshotFolderWithANul",
                     "[paths]\n\nscreenshots = \"/tmp/shots\\u0000/etc\"\n",
                     {"PATH:3: paths.screenshots = \"/tmp/shots\\u0000/etc\" is not an absolute "
                      "folder or one starting with ~/, with no NUL in it; using the default, "
                      "\"\""}},
        BadValueCase{"SpeedOffTheSteps",
                     "[play]\nspeed_percent = 60\n",
                     {"PATH:2: play.speed_percent = 60 is not one of 25, 50, 75, 100; using the "
                      "default, 100"}},
        BadValueCase{"RelativeGhost",
                     "[play]\nghost = \"best.vxs\"\n",
                     {"PATH:2: play.ghost = \"best.vxs\" is not off, best, or a capsule's "
                      "absolute path (or one starting with ~/); using the default, \"off\""}},
        BadValueCase{"UnknownKey",
                     "[display]\ncolour = 1\nscanlines = true\n",
                     {"PATH:2: unknown key display.colour (display has fullscreen, scaling, "
                      "window_scale, palette, scanlines); ignored"},
                     [](Settings& s) { s.display.scanlines = true; }},
        BadValueCase{"UnknownSubsection",
                     "[sound.extra]\nx = 1\n",
                     {"PATH:1: unknown section [sound.extra] (sound has volume, mute, voice); "
                      "ignored"}},
        BadValueCase{"UnknownSection",
                     "[graphics]\nx = 1\n[sound]\nmute = true\n",
                     {"PATH:1: unknown section [graphics] (the sections are display, sound, "
                      "controls, play, paths); ignored"},
                     [](Settings& s) { s.sound.mute = true; }},
        BadValueCase{"UnknownTopKey",
                     "speed = 3\n",
                     {"PATH:1: unknown key speed (above the sections there is only version); "
                      "ignored"}},
        BadValueCase{"SectionAsValue",
                     "display = 3\n[sound]\nmute = true\n",
                     {"PATH:1: display must be a section [display], not 3; using the defaults"},
                     [](Settings& s) { s.sound.mute = true; }},
        BadValueCase{"BindingNotAList",
                     "[controls]\njump = \"SPACE\"\nleft = [\"a\"]\n",
                     {"PATH:2: controls.jump must be a list of key names such as [\"SPACE\"], "
                      "not \"SPACE\"; ignored"},
                     [](Settings& s) {
                       // The list is exactly this one entry: the faulty jump is dropped whole and
                       // leaves no empty binding behind, while left on the next line is still
                       // taken.
                       s.controls.bindings = {{"left", {"a"}}};
                     }},
        BadValueCase{"BindingWithANumber",
                     "[controls]\njump = [\"SPACE\", 3]\n",
                     {"PATH:2: controls.jump must be a list of key names such as [\"SPACE\"], "
                      "not a list with other values in it; ignored"}},
        BadValueCase{"CursorWalkNotBoolean",
                     "[controls]\ncursor_walk = [\"yes\"]\n",
                     {"PATH:2: controls.cursor_walk must be true or false, not an array; using "
                      "the default, true"}},
        BadValueCase{"NewerVersion",
                     "version = 2\n[sound]\nmute = true\n",
                     {"PATH:1: version = 2 is not one this VEXAR reads (1); reading it as "
                      "version 1"},
                     [](Settings& s) { s.sound.mute = true; }},
        // Control characters in what a file holds never reach the terminal raw.
        BadValueCase{"EscapesWhatItQuotes",
                     "[display]\npalette = \"\\u001b[2J\"\n\"\\u009b\" = 1\n",
                     {"PATH:2: display.palette = \"\\u001B[2J\" is not one of " + kPalettes +
                          "; using the default, \"cga1\"",
                      "PATH:3: unknown key display.\"\\xC2\\x9B\" (display has fullscreen, "
                      "scaling, window_scale, palette, scanlines); ignored"}},
        BadValueCase{"SeveralInTheFilesOrder",
                     "[sound]\nvolume = 101\n[display]\nscaling = 1\nwindow_scale = 99\n",
                     {"PATH:2: sound.volume = 101 is out of range (0 to 100); using the "
                      "default, 100",
                      "PATH:4: display.scaling must be one of sharp, integer, square, smooth, "
                      "not 1; using the default, \"sharp\"",
                      "PATH:5: display.window_scale = 99 is out of range (1 to 10); using the "
                      "default, 3"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A file of a thousand mistakes does not flood the terminal.
TEST(LoadSettings, ListsTwentyWarningsAndCountsTheRest) {
  TempFolder folder;
  const auto path = folder / "vexar.toml";
  std::string text = "[sound]\n";
  for (int i = 0; i < 25; ++i) text += "volume" + std::to_string(i) + " = 1\n";
  // A good value after all the bad ones shows that the limit cuts the list of warnings only; the
  // file is still read to its end.
  text += "mute = true\n";
  writeText(path, text);
  const LoadedSettings loaded = loadSettings(path);
  // Stops the test on a wrong size, because front, back and the index below are undefined on a
  // list that is too short. The extra entry is the line that counts the rest.
  ASSERT_EQ(loaded.warnings.size(), kMaxSettingsWarnings + 1);
  EXPECT_THAT(loaded.warnings.front(),
              StartsWith(path.string() + ":2: unknown key sound.volume0 "));
  EXPECT_THAT(loaded.warnings[kMaxSettingsWarnings - 1],
              StartsWith(path.string() + ":21: unknown key sound.volume19 "));
  EXPECT_EQ(loaded.warnings.back(), path.string() + ": and 5 more warnings");
  EXPECT_TRUE(loaded.settings.sound.mute);
}

// A file that cannot be taken at all: one warning, the defaults, and the file is never written.
struct UnusableCase {
  const char* name;
  // Puts the unusable thing at the path. It is a function and not a text because some cases need
  // something other than a regular file there, such as a folder or a pipe.
  std::function<void(const std::filesystem::path&)> make;
  // Only the start is compared. After a syntax error's position the rest of the message may be
  // worded in any way, as long as it ends by saying that the defaults are used.
  std::string warning_start;  // after the path
  int line;                   // the line the menu names, 0 for none
};

void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.name; }

class UnusableFile : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableFile, GivesOneWarningDefaultsAndBlocksSaving) {
  const UnusableCase& c = GetParam();
  TempFolder folder;
  const auto path = folder / "vexar.toml";
  c.make(path);
  const LoadedSettings loaded = loadSettings(path);
  // Checked with ASSERT because the first warning is indexed below; the list is printed on failure
  // to show what came instead.
  ASSERT_EQ(loaded.warnings.size(), 1u) << ::testing::PrintToString(loaded.warnings);
  EXPECT_THAT(loaded.warnings[0], StartsWith(path.string() + c.warning_start));
  EXPECT_THAT(loaded.warnings[0], EndsWith("; using the default settings"));
  // The file's own bytes, such as those of the binary junk, must not bring control characters into
  // the message. The cast matters where char is signed: a byte of 0x80 or more, as in UTF-8 text,
  // would be negative there and wrongly count as less than 0x20.
  for (char ch : loaded.warnings[0]) {
    EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << loaded.warnings[0];
  }
  EXPECT_EQ(loaded.settings, Settings{});
  ASSERT_TRUE(loaded.saveBlocked);
  EXPECT_EQ(loaded.saveBlocked->line, c.line);
  // The reason for the block has two forms. With a line it tells the player where to mend the
  // file, for example "until PATH:3 is fixed". With 0 no line is to blame, as for a folder or a
  // file that is too large, so the path is followed by the reason itself.
  if (c.line > 0) {
    EXPECT_EQ(loaded.saveBlocked->message(), "settings cannot be saved until " + path.string() +
                                                 ":" + std::to_string(c.line) + " is fixed");
  } else {
    EXPECT_THAT(loaded.saveBlocked->message(),
                StartsWith("settings cannot be saved: " + path.string() + ": "));
  }
}

// Makes a make function that writes a fixed text. The content is captured by value because the
// function is kept in the case and runs long after this call has returned.
std::function<void(const std::filesystem::path&)> text(std::string content) {
  return [content](const std::filesystem::path& path) { writeText(path, content); };
}

std::string junk() {
  std::mt19937 random(15);
  std::string bytes(64 * 1024, '\0');
  for (char& byte : bytes) byte = char(random() & 0xFF);
  return bytes;
}

// Used to nest very deeply without reaching the size limit: 200000 times "{a=" is 600000 bytes,
// less than 1 MiB. The depth is thus what gets the file refused, and a reader that recursed once
// per level could run out of stack.
std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFile,
    ::testing::Values(
        // Every value good but one syntax error: nothing of the file is used.
        UnusableCase{"SyntaxError", text("[display]\npalette = \"amber\"\nfullscreen = = true\n"),
                     ":3:", 3},
        UnusableCase{"DuplicateKey", text("[sound]\nmute = true\nmute = false\n"), ":3:", 3},
        UnusableCase{"UnclosedString", text("[sound]\nvoice = \"raw\n"), ":2:", 2},
        UnusableCase{"NulInString", text(std::string("[sound]\nvoice = \"r\0w\"\n", 21)), ":2:", 2},
        UnusableCase{"BinaryJunk", text(junk()), ":1:", 1},
        UnusableCase{"DeepDottedKey", text(repeated("a.", 200000) + "a = 1\n"), ":1:1: nested", 1},
        UnusableCase{"DeepHeader", text("\n[" + repeated("a.", 200000) + "a]\n"), ":2:1: nested",
                     2},
        UnusableCase{"DeepArrays", text("x = " + repeated("[", 200000)), ":1:", 1},
        UnusableCase{"DeepInlineTables", text("x = " + repeated("{a=", 200000)), ":1:", 1},
        UnusableCase{"TooLarge",
                     text(repeated("# a comment that fills the file to past the limit\n",
                                   kMaxSettingsFileBytes / 50 + 1)),
                     ": larger than 1 MiB, not read", 0},
        UnusableCase{
            "Folder",
            [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
            ": Is a directory", 0},
        // Opened without waiting for a writer: loading does not hang.
        UnusableCase{
            "Pipe",
            [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
            ": not a regular file", 0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vexar::port
