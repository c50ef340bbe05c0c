#pragma once

// vexar.toml as text: read into Settings with one warning per problem, and one changed setting
// written into it without touching anything else the player wrote. settings_file.h does the
// same for the file on disk; the browser page keeps the text in the browser's storage.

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

// "1 MiB": kMaxSettingsFileBytes, for messages.
std::string maxSizeText();

// The settings of a file that cannot be taken at all (unreadable, too large, a syntax error at
// `line`:`column`, 0 for none): the defaults, one warning, and saveBlocked.
LoadedSettings unreadableSettings(const std::string& name, int line, int column,
                                  const std::string& reason);

// A settings file's text read as loadSettings reads the file (settings_file.h), named `name`
// in its warnings. A text larger than kMaxSettingsFileBytes is refused as a file is.
LoadedSettings readSettingsText(std::string_view text, const std::string& name);

// The text of a settings file made anew: `version = 1`.
std::string newSettingsText();

// The whole text with the value `settings` holds for `name` written in, as saveSetting writes
// it into a file (only that value's characters change; a missing file starts from
// newSettingsText()), or why it cannot be written (and then the text stays as it was).
// `fileName` names the text in the reason.
Result<std::string> editSettingText(std::string_view text, const std::string& fileName,
                                    const Settings& settings, std::string_view name);

}  // namespace vexar::port
