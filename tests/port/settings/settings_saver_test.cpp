#include "port/settings/settings_saver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "port/settings/settings_file.h"
#include "tests/kit/temp_folder.h"

namespace vexar::port {
namespace {

namespace fs = std::filesystem;

class SettingsSaverTest : public ::testing::Test {
 protected:
  void write(const std::string& text) { vexar::testing::writeText(file_, text); }
  std::string read() const { return vexar::testing::readText(file_); }
  // The saver as a window run makes it: the file's settings, the command line's over them.
  SettingsSaver saverOf(const LoadedSettings& loaded, const Settings& run) {
    return SettingsSaver(run, file_, loaded.saveBlocked, "not saved", errors_);
  }

  vexar::testing::TempFolder temp_;
  const fs::path folder_ = temp_.path();
  const fs::path file_ = folder_ / "vexar.toml";
  std::ostringstream errors_;
};

TEST_F(SettingsSaverTest, WritesTheChangedLineAloneAndNeverTheCommandLines) {
  const std::string before =
      "# my settings\n"
      "[display]\n"
      "palette = \"green\"   # the old monitor\n"
      "\n"
      "[sound]\n"
      "volume = 70\n";
  write(before);
  const LoadedSettings loaded = loadSettings(file_);
  ASSERT_TRUE(loaded.warnings.empty());
  Settings run = loaded.settings;
  // --mute and --scanlines for this run.
  ASSERT_TRUE(run.set("sound.mute", "true", Source::CommandLine));
  ASSERT_TRUE(run.set("display.scanlines", "true", Source::CommandLine));
  SettingsSaver saver = saverOf(loaded, run);
  EXPECT_EQ(saver.status().reason(), "");

  EXPECT_EQ(saver.save("display.palette", "amber").reason(), "");
  const std::string amber =
      "# my settings\n"
      "[display]\n"
      "palette = \"amber\"   # the old monitor\n"
      "\n"
      "[sound]\n"
      "volume = 70\n";
  EXPECT_EQ(read(), amber);
  // A key the file does not have yet goes at the end of its section (here the file's end).
  EXPECT_EQ(saver.save("sound.voice", "speaker").reason(), "");
  EXPECT_EQ(read(), amber + "voice = \"speaker\"\n");
  EXPECT_EQ(saver.settings().display.palette, "amber");
  EXPECT_TRUE(saver.settings().sound.mute);  // still this run's
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(SettingsSaverTest, BindingsAreSavedUnderControls) {
  write("version = 1\n");
  const LoadedSettings loaded = loadSettings(file_);
  SettingsSaver saver = saverOf(loaded, loaded.settings);
  EXPECT_EQ(saver.saveBinding("pad_jump", {"X"}).reason(), "");
  EXPECT_EQ(saver.save("controls.dead_zone", "30").reason(), "");
  const LoadedSettings again = loadSettings(file_);
  EXPECT_TRUE(again.warnings.empty());
  ASSERT_EQ(again.settings.controls.bindings.size(), 1u);
  EXPECT_EQ(again.settings.controls.bindings[0], (ControlBinding{"pad_jump", {"X"}}));
  EXPECT_EQ(again.settings.controls.deadZone_percent, 30);
}

TEST_F(SettingsSaverTest, AFileThatDidNotParseIsNeverWritten) {
  const std::string broken = "[display]\npalette = \"amber\n";
  write(broken);
  const LoadedSettings loaded = loadSettings(file_);
  ASSERT_TRUE(loaded.saveBlocked);
  SettingsSaver saver = saverOf(loaded, loaded.settings);
  // Named by the file's name alone: the menu's line has room for the line to fix, not a path.
  const std::string blocked = "settings cannot be saved until vexar.toml:2 is fixed";
  EXPECT_EQ(saver.status().reason(), blocked);

  // The change is the run's all the same; the file is the player's to fix.
  EXPECT_EQ(saver.save("display.palette", "white").reason(), blocked);
  EXPECT_EQ(saver.settings().display.palette, "white");
  EXPECT_EQ(read(), broken);
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(SettingsSaverTest, AFailedWriteIsOneMessageInTheMenuAndOnTheErrorOutput) {
  // A file where the settings folder should be: nothing can be written under it.
  std::ofstream(folder_ / "config") << "a file";
  const fs::path unreachable = folder_ / "config" / "vexar" / "vexar.toml";
  SettingsSaver saver(Settings{}, unreachable, std::nullopt, "", errors_);
  const Result<void> saved = saver.save("sound.volume", "40");
  ASSERT_FALSE(saved);
  const std::string& failed = saved.reason();
  EXPECT_NE(failed.find(unreachable.parent_path().string()), std::string::npos) << failed;
  EXPECT_NE(failed.find("Not a directory"), std::string::npos) << failed;
  EXPECT_EQ(errors_.str(), "vexar: " + failed + "\n");
  EXPECT_EQ(saver.settings().sound.volume, 40);
}

TEST_F(SettingsSaverTest, WithoutAFileChangesLastForTheRun) {
  SettingsSaver saver(Settings{}, std::nullopt, std::nullopt, "--no-config: not saved",
                      errors_);
  EXPECT_EQ(saver.status().reason(), "--no-config: not saved");
  EXPECT_EQ(saver.save("display.scaling", "smooth").reason(), "--no-config: not saved");
  EXPECT_EQ(saver.settings().display.scaling, ScalingMode::Smooth);
  EXPECT_FALSE(fs::exists(file_));
}

}  // namespace
}  // namespace vexar::port
