// Settings from the command line, and the --show-settings text.

#include "port/settings/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "port/settings/settings_file.h"
#include "tests/kit/temp_folder.h"

namespace vexar::port {
namespace {

using vexar::testing::TempFolder;
using vexar::testing::writeText;

// One call of set() and what must come of it. With no `error` the value must be accepted, and
// `expected` then has to be filled in, because the test calls it without looking and an empty
// std::function throws. With an `error`, `expected` is never called and can be left out.
struct SetCase {
  const char* name;
  const char* text;
  std::optional<std::string> error;
  std::function<void(Settings&)> expected = {};  // applied to the defaults, when accepted
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SetCase. A failing case is then named as "sound.volume = 400" and not as a dump of the struct's
// bytes.
void PrintTo(const SetCase& c, std::ostream* out) { *out << c.name << " = " << c.text; }

class SetFromCommandLine : public ::testing::TestWithParam<SetCase> {};

// A value is checked as the file's are; a refused one changes nothing, an accepted one is
// marked as the command line's.
TEST_P(SetFromCommandLine, ChecksLikeTheFile) {
  const SetCase& c = GetParam();
  Settings settings;
  // One comparison serves both outcomes: an accepted value gives an empty reason, which is what
  // value_or("") supplies, and a refused one must give its message word for word.
  EXPECT_EQ(settings.set(c.name, c.text, Source::CommandLine).reason(), c.error.value_or(""));
  // Starts from the defaults and stays there for a refused case, so the comparison at the end also
  // catches a set() that reports an error yet has already stored something.
  Settings expected;
  if (!c.error) {
    c.expected(expected);
    // Sources are keyed by the full dotted name, table included, just as it is given to set().
    expected.sources[c.name] = Source::CommandLine;
  }
  EXPECT_EQ(settings, expected);
}

// The accepted values need to differ from the defaults (window_scale 3, dead_zone 25, scaling
// sharp), or a set() that stored nothing would leave only the source to tell. Among the refused
// ones, the twenty nines overflow even 64 bits, and must still be called out of range with their
// digits as typed, while "4x" and the empty text are not numbers at all and get the other message.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetFromCommandLine,
    ::testing::Values(
        SetCase{"display.palette", "amber", {}, [](Settings& s) { s.display.palette = "amber"; }},
        SetCase{"display.scaling",
                "smooth",
                {},
                [](Settings& s) { s.display.scaling = ScalingMode::Smooth; }},
        SetCase{"display.fullscreen", "true", {}, [](Settings& s) { s.display.fullscreen = true; }},
        SetCase{"display.window_scale", "10", {}, [](Settings& s) { s.display.windowScale = 10; }},
        SetCase{"sound.volume", "0", {}, [](Settings& s) { s.sound.volume = 0; }},
        SetCase{"sound.voice", "raw", {}, [](Settings& s) { s.sound.voice = Voice::Raw; }},
        SetCase{"controls.cursor_walk",
                "false",
                {},
                [](Settings& s) { s.controls.cursorWalk = false; }},
        SetCase{
            "controls.dead_zone", "40", {}, [](Settings& s) { s.controls.deadZone_percent = 40; }},
        SetCase{"controls.dead_zone", "95", "controls.dead_zone = 95 is out of range (5 to 90)"},
        SetCase{"paths.screenshots",
                "/srv/shots",
                {},
                [](Settings& s) { s.paths.screenshots = "/srv/shots"; }},
        SetCase{"display.palette", "pink",
                "display.palette = \"pink\" is not one of cga1, cga1-bright, cga0, "
                "cga0-bright, mode5, mode5-bright, green, amber, white"},
        SetCase{"display.scaling", "big",
                "display.scaling = \"big\" is not one of sharp, integer, square, smooth"},
        SetCase{"sound.volume", "400", "sound.volume = 400 is out of range (0 to 100)"},
        SetCase{"sound.volume", "-1", "sound.volume = -1 is out of range (0 to 100)"},
        SetCase{"sound.volume", "99999999999999999999",
                "sound.volume = 99999999999999999999 is out of range (0 to 100)"},
        SetCase{"sound.volume", "4x",
                "sound.volume must be a whole number from 0 to 100, not \"4x\""},
        SetCase{"sound.volume", "", "sound.volume must be a whole number from 0 to 100, not \"\""},
        SetCase{"display.fullscreen", "yes",
                "display.fullscreen must be true or false, not \"yes\""},
        SetCase{"paths.screenshots", "shots",
                "paths.screenshots = \"shots\" is not an absolute folder or one starting with ~/, "
                "with no NUL in it"},
        SetCase{"controls.jump", "SPACE", "controls.jump takes a list of keys, not one value"},
        SetCase{"display.colour", "1", "unknown setting display.colour"}));

// Bindings are a list in the order the names were first bound, not a map sorted by name. Binding a
// name again swaps its whole key list where it stands.
TEST(Settings, BindingsKeepTheirOrderAndReplaceByName) {
  Settings settings;
  EXPECT_EQ(settings.setBinding("jump", {"SPACE"}, Source::CommandLine).reason(), "");
  EXPECT_EQ(settings.setBinding("left", {"o"}, Source::CommandLine).reason(), "");
  // The second "jump" must not add an entry or move to the end: the list stays jump, left, with
  // SPACE gone and "w" and "pad:a" in its place.
  EXPECT_EQ(settings.setBinding("jump", {"w", "pad:a"}, Source::CommandLine).reason(), "");
  EXPECT_EQ(settings.controls.bindings,
            (std::vector<ControlBinding>{{"jump", {"w", "pad:a"}}, {"left", {"o"}}}));
  // These two names share the controls table with the bindings but hold single values. A key list
  // for them is refused with a message that says what the setting does take, so neither can turn
  // up as an action called "cursor_walk" or "dead_zone".
  EXPECT_EQ(settings.setBinding("cursor_walk", {"x"}, Source::CommandLine).reason(),
            "controls.cursor_walk is true or false, not a list of keys");
  EXPECT_EQ(settings.setBinding("dead_zone", {"x"}, Source::CommandLine).reason(),
            "controls.dead_zone is a whole number from 5 to 90, not a list of keys");
}

// The modes are listed by hand, so a new one is covered only once it is added here.
TEST(Settings, ScalingNamesRoundTrip) {
  for (ScalingMode scaling :
       {ScalingMode::Sharp, ScalingMode::Integer, ScalingMode::Square, ScalingMode::Smooth}) {
    EXPECT_EQ(findScaling(scalingName(scaling)), scaling);
  }
  // Names match by exact case: "sharp" is a mode, "Sharp" is none.
  EXPECT_EQ(findScaling("Sharp"), std::nullopt);
}

// Every value with where it came from; and the text is itself a settings file that reads back
// to the same values.
TEST(FormatSettings, SaysWhereEachValueCameFrom) {
  TempFolder folder;
  const auto path = folder / "vexar.toml";
  writeText(path,
            "[sound]\n"
            "volume = 40\n"
            "[controls]\n"
            "jump = [\"SPACE\", \"pad:a\"]\n"
            "\"left key\" = [\"o\"]\n");
  LoadedSettings loaded = loadSettings(path);
  // The command line is laid over the loaded file, in that order. The file's volume of 40 must
  // give way to 70 and its source to "command line".
  ASSERT_EQ(loaded.settings.set("display.palette", "amber", Source::CommandLine).reason(), "");
  ASSERT_EQ(loaded.settings.set("sound.volume", "70", Source::CommandLine).reason(), "");

  const std::string shown = formatSettings(loaded.settings);
  // Settings that nobody set are listed too, marked as defaults. "left key" has to come out in
  // quotes, since a bare TOML key cannot hold a space.
  EXPECT_EQ(shown,
            "version = 1  # default\n"
            "\n"
            "[display]\n"
            "fullscreen = false  # default\n"
            "scaling = \"sharp\"  # default\n"
            "window_scale = 3  # default\n"
            "palette = \"amber\"  # command line\n"
            "scanlines = false  # default\n"
            "\n"
            "[sound]\n"
            "volume = 70  # command line\n"
            "mute = false  # default\n"
            "voice = \"clean\"  # default\n"
            "\n"
            "[controls]\n"
            "cursor_walk = true  # default\n"
            "dead_zone = 25  # default\n"
            "jump = [\"SPACE\", \"pad:a\"]  # " +
                path.string() + ":4\n" + "\"left key\" = [\"o\"]  # " + path.string() +
                ":5\n"
                "\n"
                "[play]\n"
                "speed_percent = 100  # default\n"
                "timer = false  # default\n"
                "ghost = \"off\"  # default\n"
                "pause_when_unfocused = true  # default\n"
                "\n"
                "[paths]\n"
                "screenshots = \"\"  # default\n");

  const auto shown_path = folder / "shown.toml";
  writeText(shown_path, shown);
  const LoadedSettings again = loadSettings(shown_path);
  // The streamed part is evaluated only when the expectation fails, so front() is not reached on
  // an empty list.
  EXPECT_TRUE(again.warnings.empty()) << again.warnings.front();
  // Compared table by table and not as whole Settings, because the sources are bound to differ:
  // after the second load they point into shown.toml.
  EXPECT_EQ(again.settings.display, loaded.settings.display);
  EXPECT_EQ(again.settings.sound, loaded.settings.sound);
  EXPECT_EQ(again.settings.controls, loaded.settings.controls);
  EXPECT_EQ(again.settings.paths, loaded.settings.paths);
  // The file as it was named, as its warnings name it.
  EXPECT_EQ(describe(again.settings.sourceOf("display.palette")), shown_path.string() + ":7");
}

}  // namespace
}  // namespace vexar::port
