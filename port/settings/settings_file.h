#pragma once

// vexar.toml: reading it into Settings with one warning per problem, and writing one changed
// setting back into it without touching anything else the player wrote.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/settings/settings.h"

namespace vexar::port {

// The largest settings file read; a larger one is not a settings file anyone wrote.
inline constexpr size_t kMaxSettingsFileBytes = 1 << 20;

// Why the settings file must not be written: it did not parse (line is the error's), or it
// could not be read whole (line 0). Writing would lose what the player has there.
struct SaveBlocked {
  std::string path;
  int line = 0;
  std::string reason;  // the warning, without the path

  // "settings cannot be saved until PATH:LINE is fixed", or, with no line,
  // "settings cannot be saved: PATH: REASON".
  std::string message() const;

  bool operator==(const SaveBlocked&) const = default;
};

// At most this many warnings are listed, then one line counting the rest.
inline constexpr size_t kMaxSettingsWarnings = 20;

struct LoadedSettings {
  Settings settings;
  // One line each, for stderr, in the order of the file's lines: "PATH:LINE: what",
  // "PATH:LINE:COLUMN: what" for a syntax error, "PATH: what" for the file as a whole.
  std::vector<std::string> warnings;
  std::optional<SaveBlocked> saveBlocked;
};

// Reads the settings file. A missing file gives the defaults and no warning. A syntax error, a
// file too deeply nested or larger than kMaxSettingsFileBytes, or one that cannot be read gives
// one warning, the defaults and saveBlocked. Each unknown key or section, value of the wrong
// type or value out of range gives one warning and leaves that setting at its default. Never
// throws for anything in the file.
LoadedSettings loadSettings(const std::filesystem::path& path);

// Writes the value `settings` holds for `name` ("display.palette", "controls.jump") into the
// file, as the player changed it in the menu. Only that value's text changes; comments, blank
// lines, unknown keys and their order stay byte for byte. A key not in the file is added at the
// end of its section, a section not in the file at the end of the file, and a missing file is
// created with `version = 1` and that key. The file is replaced whole (see file_io): on any
// failure it is as it was. Returns nothing, or one line saying what went wrong (the path and
// the system's reason, or why the file is not written: a file that does not parse now, or a
// value that is not allowed).
std::optional<std::string> saveSetting(const std::filesystem::path& path, const Settings& settings,
                                       std::string_view name);

}  // namespace vexar::port
