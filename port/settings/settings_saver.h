#pragma once

// What becomes of a setting the player changes in the port menu: it is this run's at once, and
// it is written into the settings file, that key's line alone. The run's values started from the
// file with the command line's over them; only the changed key is written, so a flag given for
// this run is never saved unless the player changes that setting in the menu.

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "port/settings/settings.h"
#include "port/settings/settings_file.h"

namespace vexar::port {

class SettingsSaver {
 public:
  // `file`: where the settings are saved; nothing with --no-config (or no home folder), and
  // then `unsaved` says why. `blocked`: the file did not parse (or could not be read) at start,
  // and is never written. A write that fails is reported on `errors` as well as returned.
  SettingsSaver(Settings settings, std::optional<std::filesystem::path> file,
                std::optional<SaveBlocked> blocked, std::string unsaved,
                std::ostream& errors);

  // A setting by its full name and value as the file spells them ("display.palette", "amber";
  // "controls.cursor_walk", "false"). A failure is the line the menu's status shows: why
  // nothing was written, or what went wrong.
  Result<void> save(std::string_view name, std::string_view value);
  // A [controls] binding ("pad_jump", {"X"}); an empty list unbinds.
  Result<void> saveBinding(std::string_view name, std::vector<std::string> keys);

  // Whether changes will be saved; a failure is what the menu says from the start: why not.
  Result<void> status() const;

  const Settings& settings() const { return settings_; }

 private:
  Result<void> write(std::string_view name);

  Settings settings_;
  std::optional<std::filesystem::path> file_;
  std::optional<SaveBlocked> blocked_;
  std::string unsaved_;
  std::ostream& errors_;
};

}  // namespace vexar::port
