#pragma once

// vexar.toml on disk: reading it into Settings with one warning per problem, and writing one
// changed setting back into it without touching anything else the player wrote (the text's own
// work is settings_text.h's).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/settings/settings.h"
#include "port/settings/settings_text.h"

namespace vexar::port {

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
// failure it is as it was. A failure is one line saying what went wrong (the path and the
// system's reason, or why the file is not written: a file that does not parse now, or a value
// that is not allowed).
Result<void> saveSetting(const std::filesystem::path& path, const Settings& settings,
                         std::string_view name);

// The first start: a settings file that is not there yet is created with its version line
// alone, so that the next start is not the first. A file that is there is left alone. A failure
// is one line saying what went wrong.
Result<void> createSettingsFile(const std::filesystem::path& path);

}  // namespace vexar::port
