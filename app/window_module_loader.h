#pragma once

#include <memory>
#include <string>

#include "backends/sdl/window.h"
#include "game/pc/backend.h"

namespace vexar::app {

struct LoadedWindow {
  std::unique_ptr<pc::Backend> backend;  // null when there is no window
  std::string error;  // then why, in one line: no display, or the module is not installed
};

// Loads the window module (vexar-window.so, beside the program in a build, in its library folder
// once installed) and makes the window backend. Never throws; what a missing window means for
// the exit status is the program's to say.
LoadedWindow loadWindowBackend(const pc::WindowOptions& options);

}  // namespace vexar::app
