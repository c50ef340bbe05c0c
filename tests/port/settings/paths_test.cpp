// Where the settings file, the data folder and the screenshots go, for a given environment.

#include "port/settings/paths.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "tests/kit/temp_folder.h"

namespace vexar::port {
namespace {

using vexar::testing::TempFolder;
using vexar::testing::writeText;

using Variables = std::map<std::string, std::string, std::less<>>;

// The returned function owns its map, so it can outlive the caller's variables. A name that is
// missing gives nullopt, while one set to "" gives an empty string, so tests can tell unset from
// empty. The map's std::less<> lets find take the string_view without making a string.
Environment environment(Variables variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

using Path = std::optional<std::filesystem::path>;

TEST(Paths, FollowTheXdgBaseDirectoryRules) {
  // In the last two columns nullopt means that no path can be worked out. The two are independent:
  // with only XDG_CONFIG_HOME set there is a settings file but no data folder.
  const struct {
    const char* name;
    Variables variables;
    Path settings;
    Path data;
  } cases[] = {
      {"home only",
       {{"HOME", "/home/ada"}},
       "/home/ada/.config/vexar/vexar.toml",
       "/home/ada/.local/share/vexar"},
      {"xdg folders",
       {{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
       "/cfg/vexar/vexar.toml",
       "/data/vexar"},
      // Relative or empty XDG folders are ignored.
      {"relative xdg folders",
       {{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}},
       "/home/ada/.config/vexar/vexar.toml",
       "/home/ada/.local/share/vexar"},
      {"xdg without home", {{"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/vexar/vexar.toml", std::nullopt},
      {"no home", {}, std::nullopt, std::nullopt},
      {"relative home", {{"HOME", "ada"}}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Environment env = environment(c.variables);
    EXPECT_EQ(settingsFilePath(env), c.settings);
    EXPECT_EQ(dataFolder(env), c.data);
  }
  // A file name passed in is returned as it stands, even a relative one, and HOME plays no part.
  EXPECT_EQ(settingsFilePath(environment({{"HOME", "/home/ada"}}), "my.toml"),
            std::filesystem::path("my.toml"));
}

// The pictures folder as xdg-user-dir finds it, from the user-dirs.dirs file it would read.
TEST(Paths, PicturesFolderFromUserDirs) {
  TempFolder folder;
  const std::string config = (folder / "cfg").string();
  // The folder must exist before the rows write user-dirs.dirs into it.
  std::filesystem::create_directory(config);
  const struct {
    const char* name;
    std::optional<std::string> user_dirs;  // nothing: no file
    Variables extra;
    Path pictures;
  } cases[] = {
      {"no file", std::nullopt, {}, "/home/ada/Pictures"},
      {"home relative",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       {},
       "/home/ada/Bilder"},
      {"absolute, quoted", "XDG_PICTURES_DIR=\"/srv/my \\\"pics\\\"\"\n", {}, "/srv/my \"pics\""},
      {"last line wins", "XDG_PICTURES_DIR=\"/a\"\n  XDG_PICTURES_DIR=\"/b\"\n", {}, "/b"},
      {"home itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", {}, "/home/ada"},
      {"relative is ignored", "XDG_PICTURES_DIR=\"Pictures\"\n", {}, "/home/ada/Pictures"},
      {"$HOMEX is not home", "XDG_PICTURES_DIR=\"$HOMEX/p\"\n", {}, "/home/ada/Pictures"},
      {"commented out", "# XDG_PICTURES_DIR=\"/a\"\n", {}, "/home/ada/Pictures"},
      {"environment when the file has none",
       "XDG_MUSIC_DIR=\"/m\"\n",
       {{"XDG_PICTURES_DIR", "/env/pics"}},
       "/env/pics"},
      {"the file before the environment",
       "XDG_PICTURES_DIR=\"/file/pics\"\n",
       {{"XDG_PICTURES_DIR", "/env/pics"}},
       "/file/pics"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts without the file the row before it may have left. On the first row there is
    // nothing to remove, which remove reports by returning false, not by throwing.
    std::filesystem::remove(folder / "cfg" / "user-dirs.dirs");
    if (c.user_dirs) writeText(folder / "cfg" / "user-dirs.dirs", *c.user_dirs);
    Variables variables = c.extra;
    // Set after the row's own variables are copied, so every row has this home and reads the file
    // from the temporary folder, not from the real user's configuration.
    variables["HOME"] = "/home/ada";
    variables["XDG_CONFIG_HOME"] = config;
    EXPECT_EQ(picturesFolder(environment(variables)), c.pictures);
  }
}

TEST(Paths, ScreenshotsFolder) {
  // With no user-dirs.dirs under /none, the pictures folder falls back to the one in HOME.
  const Environment env = environment({{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", "/none"}});
  // Only the empty setting gets the VEXAR subfolder; a folder that is named is used as it is,
  // after ~ is replaced by HOME.
  EXPECT_EQ(screenshotsFolder("", env), std::filesystem::path("/home/ada/Pictures/VEXAR"));
  EXPECT_EQ(screenshotsFolder("~/shots", env), std::filesystem::path("/home/ada/shots"));
  EXPECT_EQ(screenshotsFolder("~", env), std::filesystem::path("/home/ada"));
  EXPECT_EQ(screenshotsFolder("/srv/shots", env), std::filesystem::path("/srv/shots"));
  // Without HOME there is nothing to put in place of ~, so the result is no folder, not a path
  // with a literal ~ in it.
  EXPECT_EQ(screenshotsFolder("~/shots", environment({})), std::nullopt);
}

}  // namespace
}  // namespace vexar::port
