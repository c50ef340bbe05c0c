#pragma once

// The page's settings from before it kept vexar.toml: a JSON object the browser kept under
// "vexar.settings", {"palette": "cga1-bright", "volume": 70, "mute": true}. Read once into the
// page's vexar.toml, after which the page forgets the old object.

#include <string>
#include <string_view>
#include <vector>

namespace vexar::port {

struct MigratedSettings {
  std::string text;                   // vexar.toml with the old values written in
  std::vector<std::string> warnings;  // an old value not taken, one line each
};

// `toml` (vexar.toml's text, "" for none) with the old object's palette, volume and mute
// written in as display.palette, sound.volume and sound.mute. A value the file sets already
// stays as the file has it (it is the newer); an old value the settings refuse, a key the page
// never kept, or an object that does not read as one is a warning, and nothing of it is taken.
MigratedSettings migrateOldPageSettings(std::string_view oldJson, std::string_view toml);

}  // namespace vexar::port
