// Writing one setting into vexar.toml: only that value's text changes, and a failed write
// leaves the old file as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <optional>

#include "port/settings/settings_file.h"
#include "tests/kit/temp_folder.h"

namespace vexar::port {
namespace {

using vexar::testing::readText;
using vexar::testing::TempFolder;
using vexar::testing::writeText;

// Leaves the sources out of the comparison: a value changed in memory did not come from a line of
// the file, but after saving and loading again it does.
void expectSameValues(const Settings& actual, const Settings& expected) {
  EXPECT_EQ(actual.display, expected.display);
  EXPECT_EQ(actual.sound, expected.sound);
  EXPECT_EQ(actual.controls, expected.controls);
  EXPECT_EQ(actual.paths, expected.paths);
}

// What the folder holds but the settings file's lock (kept for the next save, port/files).
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Any other name is kept, so a temporary file left by a save shows up in the list and fails
    // the test.
    if (entry.path().filename() == ".vexar.toml.lock") continue;
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no fixed order, so they are sorted to make the lists
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// One save: the file before it, the dotted name of the setting to write, the change made to the
// loaded settings, and the exact bytes expected after it.
struct SaveCase {
  const char* name;
  std::optional<std::string> before;  // nothing: no file
  const char* setting;
  std::function<void(Settings&)> change;
  std::string after;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SaveSetting : public ::testing::TestWithParam<SaveCase> {};

// The file's bytes are exactly the expected ones, it reads back as the settings with the one
// change, and no temporary file is left beside it.
TEST_P(SaveSetting, ChangesThatValueAndNothingElse) {
  const SaveCase& c = GetParam();
  TempFolder folder;
  // The config folder is created only when the case has a file to put in it. With no file,
  // saveSetting has to make the folder as well.
  const auto path = folder / "config" / "vexar.toml";
  if (c.before) {
    std::filesystem::create_directories(path.parent_path());
    writeText(path, *c.before);
  }
  // Starts from what the file holds and not from the defaults, so that the comparison after the
  // save also covers the values that were to stay. A missing file gives the defaults.
  Settings changed = loadSettings(path).settings;
  c.change(changed);

  // A successful result has an empty reason. Comparing the reason and not just success puts the
  // message of a failed save into the test's output.
  EXPECT_EQ(saveSetting(path, changed, c.setting).reason(), "");
  EXPECT_EQ(readText(path), c.after);
  // Loading again checks what the bytes alone do not: that the new text is valid and means the
  // value that was saved.
  expectSameValues(loadSettings(path).settings, changed);
  EXPECT_EQ(filesIn(path.parent_path()), std::vector<std::string>{"vexar.toml"});
}

// Changes shared by several cases, among them some of the refused saves further down.
void volume40(Settings& s) { s.sound.volume = 40; }
void amber(Settings& s) { s.display.palette = "amber"; }

// An existing value is replaced from its first to its last character, so a comment behind it
// stays. A new key goes on its own line after the section's last value and takes over that line's
// indentation: fullscreen lands below "  scanlines = true  # lines" with the same two spaces,
// ahead of the blank line and the comment that belong to the next section. A missing section is
// added at the end after a blank line. A missing final newline is supplied first, and a file with
// Windows line ends gets them on the new line too.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSetting,
    ::testing::Values(
        SaveCase{"KeepsCommentsUnknownKeysAndOrder",
                 "# VEXAR settings, by hand\n"
                 "version = 1\n"
                 "\n"
                 "[display]   # the picture\n"
                 "palette = \"cga1\"   # the faithful one\n"
                 "colour_of_my_choice = \"teal\"\n"
                 "window_scale = 3\n"
                 "\n"
                 "# and the sound\n"
                 "[sound]\n"
                 "volume = 100\n",
                 "display.palette", amber,
                 "# VEXAR settings, by hand\n"
                 "version = 1\n"
                 "\n"
                 "[display]   # the picture\n"
                 "palette = \"amber\"   # the faithful one\n"
                 "colour_of_my_choice = \"teal\"\n"
                 "window_scale = 3\n"
                 "\n"
                 "# and the sound\n"
                 "[sound]\n"
                 "volume = 100\n"},
        SaveCase{"ReplacesAValueOfTheWrongType", "[sound]\nvolume = \"loud\"  # ?\n",
                 "sound.volume", volume40, "[sound]\nvolume = 40  # ?\n"},
        SaveCase{"AddsAKeyAfterItsSectionsLastValue",
                 "[display]\n"
                 "  palette = \"amber\"\n"
                 "  scanlines = true  # lines\n"
                 "\n"
                 "# sound next\n"
                 "[sound]\n"
                 "volume = 10\n",
                 "display.fullscreen", [](Settings& s) { s.display.fullscreen = true; },
                 "[display]\n"
                 "  palette = \"amber\"\n"
                 "  scanlines = true  # lines\n"
                 "  fullscreen = true\n"
                 "\n"
                 "# sound next\n"
                 "[sound]\n"
                 "volume = 10\n"},
        SaveCase{"AddsAKeyToAnEmptySection", "[sound]\n\n[display]\npalette = \"amber\"\n",
                 "sound.volume", volume40,
                 "[sound]\nvolume = 40\n\n[display]\npalette = \"amber\"\n"},
        SaveCase{"AddsAKeyAfterAMultiLineValue", "[controls]\njump = [\n  \"SPACE\",\n]\n[paths]\n",
                 "controls.cursor_walk", [](Settings& s) { s.controls.cursorWalk = false; },
                 "[controls]\njump = [\n  \"SPACE\",\n]\ncursor_walk = false\n[paths]\n"},
        SaveCase{"AddsASectionAtTheEnd", "[display]\npalette = \"amber\"\n", "sound.volume",
                 volume40, "[display]\npalette = \"amber\"\n\n[sound]\nvolume = 40\n"},
        SaveCase{"AddsToAFileWithoutAFinalNewline", "[sound]\nmute = true", "sound.volume",
                 volume40, "[sound]\nmute = true\nvolume = 40\n"},
        SaveCase{"AddsASectionToAFileWithoutAFinalNewline", "version = 1", "sound.volume", volume40,
                 "version = 1\n\n[sound]\nvolume = 40\n"},
        SaveCase{"KeepsWindowsLineEnds", "[sound]\r\nmute = true\r\n", "sound.volume", volume40,
                 "[sound]\r\nmute = true\r\nvolume = 40\r\n"},
        SaveCase{"CreatesAMissingFileAndFolder", std::nullopt, "sound.volume", volume40,
                 "version = 1\n\n[sound]\nvolume = 40\n"},
        SaveCase{"ReplacesAMultiLineBinding",
                 "[controls]\njump = [\n  \"SPACE\",\n  \"pad:a\",\n]  # two ways\nleft = "
                 "[\"o\"]\n",
                 "controls.jump",
                 [](Settings& s) {
                   // The second key name is a double quote, which has to be escaped in the file.
                   // The new list is written on one line whatever the old one's shape, while the
                   // comment after the closing bracket and the next key stay.
                   EXPECT_TRUE(s.setBinding("jump", {"w", "\""}, Source::Default));
                 },
                 "[controls]\njump = [\"w\", \"\\\"\"]  # two ways\nleft = [\"o\"]\n"},
        // Columns count characters: the byte-order mark and the "é" before the value.
        SaveCase{"EditsInsideAnInlineTable",
                 "\xEF\xBB\xBF"
                 "display = { \"é\" = 1, palette = \"cga1\" }  # é\n",
                 "display.palette", amber,
                 "\xEF\xBB\xBF"
                 "display = { \"é\" = 1, palette = \"amber\" }  # é\n"},
        // [display] may follow [display.extra]; a new one goes at the end.
        SaveCase{"AddsASectionAfterItsSubsection", "[display.extra]\nx = 1\n", "display.palette",
                 amber, "[display.extra]\nx = 1\n\n[display]\npalette = \"amber\"\n"},
        SaveCase{"EscapesText", "[paths]\nscreenshots = \"\"\n", "paths.screenshots",
                 [](Settings& s) { s.paths.screenshots = "/tmp/\"shots\"\t\\ é"; },
                 "[paths]\nscreenshots = \"/tmp/\\\"shots\\\"\\t\\\\ é\"\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// A save that must be turned down: the file as it stands, the setting asked for, the change to the
// default settings, and the full message expected.
struct RefusedCase {
  const char* name;
  std::string before;
  const char* setting;
  std::function<void(Settings&)> change;
  std::string message;  // PATH stands for the file's path
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedSave : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSave, SaysWhyAndLeavesTheFile) {
  const RefusedCase& c = GetParam();
  TempFolder folder;
  const auto path = folder / "vexar.toml";
  writeText(path, c.before);
  // Starts from the defaults without loading the file, so a problem in the file can only be
  // noticed by saveSetting itself when it reads it.
  Settings settings;
  c.change(settings);
  std::string message = c.message;
  // Each message has to contain PATH: without it find returns npos, and replace throws
  // std::out_of_range for that position.
  message.replace(message.find("PATH"), 4, path.string());

  EXPECT_EQ(saveSetting(path, settings, c.setting).reason(), message);
  // A refusal must come before anything is written, so the bytes are the same and no temporary
  // file stays in the folder.
  EXPECT_EQ(readText(path), c.before);
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"vexar.toml"});
}

// There are three grounds for refusal. The file may not parse; its layout may have no place for
// the key, for example when the section is an inline table or the key is itself a section; or the
// request may be wrong whatever the file holds, which is why those cases start from an empty one.
// A value is held to the same limits as on loading: window_scale 11 is refused because the range
// ends at 10. controls.jump is a possible name, but with no binding there is nothing to write.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSave,
    ::testing::Values(
        // The player may have broken the file since it was loaded: it is read again.
        RefusedCase{"FileThatDoesNotParse", "[sound]\nmute = true\nvolume = = 1\n", "sound.volume",
                    volume40, "settings cannot be saved until PATH:3 is fixed"},
        RefusedCase{"InlineSectionWithoutTheKey", "display = { palette = \"cga1\" }\n",
                    "display.fullscreen", [](Settings& s) { s.display.fullscreen = true; },
                    "PATH: cannot save display.fullscreen: [display] is written as an inline "
                    "table"},
        RefusedCase{"SectionMadeByDottedKeys", "display.palette = \"cga1\"\n", "display.fullscreen",
                    [](Settings& s) { s.display.fullscreen = true; },
                    "PATH: cannot save display.fullscreen: the file's layout does not allow "
                    "it; change it by hand"},
        RefusedCase{"KeyWrittenAsASection", "[display.palette]\nx = 1\n", "display.palette", amber,
                    "PATH: cannot save display.palette: it is written as a section here"},
        RefusedCase{"SectionWrittenAsAList", "[[sound]]\nvolume = 1\n", "sound.volume", volume40,
                    "PATH: cannot save sound.volume: sound is not a section here"},
        RefusedCase{"ValueOutOfRange", "", "display.window_scale",
                    [](Settings& s) { s.display.windowScale = 11; },
                    "PATH: cannot save: display.window_scale = 11 is out of range (1 to 10)"},
        RefusedCase{"UnknownPalette", "", "display.palette",
                    [](Settings& s) { s.display.palette = "pink"; },
                    "PATH: cannot save: display.palette = \"pink\" is not one of cga1, "
                    "cga1-bright, cga0, cga0-bright, mode5, mode5-bright, green, amber, white"},
        RefusedCase{"NoSuchSetting", "", "display.colour", [](Settings&) {},
                    "PATH: cannot save display.colour: there is no such setting"},
        RefusedCase{"UnboundControl", "", "controls.jump", [](Settings&) {},
                    "PATH: cannot save controls.jump: it is not bound"}),
    [](const auto& test) { return std::string(test.param.name); });

// Where the file cannot be read or written at all: one message with the path and the system's
// reason. (The tests run as root, for whom permissions are no obstacle: these places fail for
// root too.)
TEST(SaveSettingFails, NamesThePathAndTheSystemsReason) {
  TempFolder folder;
  Settings settings;
  writeText(folder / "file", "");
  std::filesystem::create_directory(folder / "folder");
  // Each path fails at a different step. A plain file stands where the folder should be, so the
  // folder cannot be created; a folder stands where the settings file should be, so it cannot be
  // read; and /proc takes no new files, so the lock file cannot be made.
  const struct {
    std::filesystem::path path;
    std::string message;
  } cases[] = {
      {folder / "file" / "vexar.toml",
       (folder / "file").string() + ": cannot create the folder: Not a directory"},
      {folder / "folder",
       "settings cannot be saved: " + (folder / "folder").string() + ": Is a directory"},
      {"/proc/self/vexar.toml",
       "/proc/self/.vexar.toml.lock: cannot create the lock file: No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(saveSetting(c.path, settings, "sound.volume").reason(), c.message);
  }
  // The plain file in the folder's place must not be removed or replaced to make room.
  EXPECT_EQ(readText(folder / "file"), "");
}

// A disk that fills during the write (here: a file-size limit, which binds root as well): the
// write's own error is reported, the old file is intact and the half-written one is gone.
TEST(SaveSettingFails, DiskFullLeavesTheOldFile) {
  TempFolder folder;
  const auto path = folder / "vexar.toml";
  const std::string before = "# mine\n[sound]\nvolume = 100\n";
  // Written before the limit is set, as the limit holds for the whole process, including the
  // test's own writes.
  writeText(path, before);
  Settings settings;
  settings.sound.volume = 40;

  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Copies the old limits and lowers only the soft one. The hard limit stays as it was, so the
  // soft one can be raised again afterwards even without root's rights.
  rlimit small = old_limit;
  // The new text is 27 bytes long, so the write can begin but cannot finish within 8.
  small.rlim_cur = 8;
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with EFBIG instead, which is the "File too large" expected below.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit and the signal handler are back: a failed
  // check prints, and if the test's output goes to a file, that would run into the limit too.
  const Result<void> saved = saveSetting(path, settings, "sound.volume");
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(saved.reason(), path.string() + ": cannot write: File too large");
  EXPECT_EQ(readText(path), before);
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"vexar.toml"});
}

// A settings file linked in from elsewhere stays a link; the file it points to is replaced, with
// its permissions.
TEST(SaveSetting, KeepsALinkAndThePermissions) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dotfiles");
  const auto target = folder / "dotfiles" / "vexar.toml";
  writeText(target, "[sound]\nvolume = 100\n");
  // A mode that a newly made file is unlikely to have by itself, being neither 0600 nor the usual
  // 0644, so finding it after the save shows that it was carried over.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const auto link = folder / "vexar.toml";
  // The link's target is relative and counts from the folder the link is in, not from the working
  // directory, so the save has to resolve it that way.
  std::filesystem::create_symlink("dotfiles/vexar.toml", link);
  Settings settings;
  settings.sound.volume = 40;

  EXPECT_EQ(saveSetting(link, settings, "sound.volume").reason(), "");
  // Renaming a new file onto the link's own path would put a regular file in its place and leave
  // the target with the old volume. This check and the next one rule that out.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readText(target), "[sound]\nvolume = 40\n");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // st_mode also holds the file's type; the mask leaves the permission bits and the set-id and
  // sticky bits, so 0100640 becomes 0640.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace vexar::port
