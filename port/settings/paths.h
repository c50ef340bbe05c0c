#pragma once

// Where the port keeps what the player makes: the settings file, the data folder (saves,
// scores, capsules) and the screenshots, after the XDG base-directory and user-dirs rules on
// Linux and %APPDATA% on Windows. The environment is a parameter, so that the rules are tested
// without touching the process's own.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexar::port {

// The value of an environment variable, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
Environment processEnvironment();

// Each of these is nothing when the environment gives no place at all (no absolute HOME).
// XDG variables that are empty or not absolute are ignored, as the XDG rules say.

// `config_file` when given (--config FILE); else $XDG_CONFIG_HOME/vexar/vexar.toml, else
// ~/.config/vexar/vexar.toml (Windows: %APPDATA%\VEXAR\vexar.toml).
std::optional<std::filesystem::path> settingsFilePath(
    const Environment& environment, const std::optional<std::filesystem::path>& config_file = {});

// $XDG_DATA_HOME/vexar, else ~/.local/share/vexar (Windows: %APPDATA%\VEXAR).
std::optional<std::filesystem::path> dataFolder(const Environment& environment);

// The player's pictures folder, as `xdg-user-dir PICTURES` finds it: XDG_PICTURES_DIR as set in
// $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), else in the environment,
// else ~/Pictures. The file is read, never run. (Windows: %USERPROFILE%\Pictures.)
std::optional<std::filesystem::path> picturesFolder(const Environment& environment);

// Where F12 writes: [paths] screenshots (a leading ~ is the home folder), or, when that is
// empty, the pictures folder's VEXAR folder.
std::optional<std::filesystem::path> screenshotsFolder(std::string_view screenshots_setting,
                                                       const Environment& environment);

}  // namespace vexar::port
