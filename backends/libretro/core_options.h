#pragma once

// The core options: the frontend's menu in place of vexar.toml. Palette, voice, cursor keys
// walk and the stick's dead zone, offered in the newest form of the options interface the
// frontend takes (v2, v1, or the first one's variables), and read back at load and whenever the
// frontend says one changed. A value the core does not know is a line in the log, and the
// setting stays as it was.

#include <string>
#include <vector>

#include "backends/libretro/core.h"
#include "backends/libretro/libretro_api.h"

namespace vexar::libretro {

// Tells the frontend the options (from retro_set_environment).
void offerOptions(const Frontend& frontend);

// The options as the frontend has them now, each over `current` (unknown values keep it).
CoreSettings readOptions(const Frontend& frontend, const CoreSettings& current);

// Whether the frontend says an option changed since the last read.
bool optionsChanged(const Frontend& frontend);

// The settings before any option is read: the game as it was.
CoreSettings defaultSettings();

}  // namespace vexar::libretro
