/*
 * Works out folders by trying environment variables in a fixed order and falling back to a place
 * under the home folder. The lookups use the Environment function they are given, and only the one
 * from processEnvironment reads the process's real variables. absoluteFolder is the common filter
 * for those variables, and an empty result sends the caller on to the next place. picturesFolder
 * also reads a file, whose text picturesLine and userDirsPath turn into a path.
 */
#include "port/settings/paths.h"

#include <algorithm>
#include <cstdlib>

#include "port/files/file_io.h"

namespace vexar::port {
namespace {

namespace fs = std::filesystem;

// A variable that names an absolute folder; an empty or relative one counts as unset.
std::optional<fs::path> absoluteFolder(const Environment& environment, std::string_view name) {
  const std::optional<std::string> value = environment(name);
  if (!value || value->empty()) return std::nullopt;
  fs::path folder(*value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

std::optional<fs::path> home(const Environment& environment) {
#ifdef _WIN32
  return absoluteFolder(environment, "USERPROFILE");
#else
  return absoluteFolder(environment, "HOME");
#endif
}

#ifndef _WIN32
std::optional<fs::path> configHome(const Environment& environment) {
  if (auto folder = absoluteFolder(environment, "XDG_CONFIG_HOME")) return folder;
  if (auto folder = home(environment)) return *folder / ".config";
  return std::nullopt;
}

// The value of the last XDG_PICTURES_DIR="..." line of a user-dirs.dirs text, unquoted.
std::optional<std::string> picturesLine(std::string_view text) {
  constexpr std::string_view kName = "XDG_PICTURES_DIR=";
  std::optional<std::string> value;
  // Each pass cuts one line off the front, and a later match overwrites an earlier one, as it
  // would in a shell.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // On a last line without a newline, end + 1 would wrap to 0 and the loop would never finish,
    // so the text is emptied instead.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // A line of nothing but blanks gives npos, which min brings down to the line's size; removing
    // more than that is undefined.
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with(kName)) continue;
    line.remove_prefix(kName.size());
    std::string unquoted;
    if (line.starts_with('"')) {
      for (size_t i = 1; i < line.size() && line[i] != '"'; ++i) {
        // A backslash keeps the next character as it is, so an escaped quote does not end the
        // value.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        unquoted += line[i];
      }
    } else {
      unquoted = line.substr(0, line.find_first_of(" \t\r"));
    }
    value = std::move(unquoted);
  }
  return value;
}

// A user-dirs.dirs path: "$HOME/..." or absolute.
std::optional<fs::path> userDirsPath(std::string_view value, const Environment& environment) {
  for (std::string_view prefix : {"$HOME", "${HOME}"}) {
    if (!value.starts_with(prefix)) continue;
    const std::string_view rest = value.substr(prefix.size());
    // $HOMEwork names another variable, so it is refused rather than joined to the home folder.
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
    const std::optional<fs::path> folder = home(environment);
    if (!folder) return std::nullopt;
    // The slash is dropped first, because operator/ with an absolute right side would replace the
    // home folder: $HOME/Art leaves /Art, and Art is appended.
    return rest.size() <= 1 ? *folder : *folder / rest.substr(1);
  }
  fs::path folder(value);
  if (value.empty() || !folder.is_absolute()) return std::nullopt;
  return folder;
}
#endif

}  // namespace

Environment processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::filesystem::path> settingsFilePath(
    const Environment& environment, const std::optional<std::filesystem::path>& config_file) {
  if (config_file) return config_file;
#ifdef _WIN32
  if (auto folder = absoluteFolder(environment, "APPDATA")) return *folder / "VEXAR" / "vexar.toml";
  return std::nullopt;
#else
  if (auto folder = configHome(environment)) return *folder / "vexar" / "vexar.toml";
  return std::nullopt;
#endif
}

std::optional<std::filesystem::path> dataFolder(const Environment& environment) {
#ifdef _WIN32
  if (auto folder = absoluteFolder(environment, "APPDATA")) return *folder / "VEXAR";
  return std::nullopt;
#else
  if (auto folder = absoluteFolder(environment, "XDG_DATA_HOME")) return *folder / "vexar";
  if (auto folder = home(environment)) return *folder / ".local" / "share" / "vexar";
  return std::nullopt;
#endif
}

std::optional<std::filesystem::path> picturesFolder(const Environment& environment) {
#ifndef _WIN32
  if (const std::optional<fs::path> config = configHome(environment)) {
    const files::ReadResult read = files::readFile(*config / "user-dirs.dirs", 64 * 1024);
    // A failed read, a missing line and a refused value all fall through to the environment
    // variable and then to Pictures under home.
    if (read.status == files::ReadResult::Status::Read) {
      if (const std::optional<std::string> value = picturesLine(read.text)) {
        if (auto folder = userDirsPath(*value, environment)) return folder;
      }
    }
  }
  if (auto folder = absoluteFolder(environment, "XDG_PICTURES_DIR")) return folder;
#endif
  if (auto folder = home(environment)) return *folder / "Pictures";
  return std::nullopt;
}

std::optional<std::filesystem::path> screenshotsFolder(std::string_view screenshots_setting,
                                                       const Environment& environment) {
  if (screenshots_setting.empty()) {
    if (auto folder = picturesFolder(environment)) return *folder / "VEXAR";
    return std::nullopt;
  }
  // Only the player's own home is expanded; ~other/shots reaches the last return as an ordinary
  // path.
  if (screenshots_setting == "~" || screenshots_setting.starts_with("~/")) {
    const std::optional<fs::path> folder = home(environment);
    if (!folder) return std::nullopt;
    return screenshots_setting.size() <= 2 ? *folder : *folder / screenshots_setting.substr(2);
  }
  return fs::path(screenshots_setting);
}

}  // namespace vexar::port
