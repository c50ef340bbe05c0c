#pragma once

#include <memory>
#include <string>

#include "backends/sdl/window.h"
#include "game/pc/backend.h"
#include "game/pc/result.h"

namespace vexar::app {

// Loads the window module (vexar-window.so, beside the program in a build, in its library folder
// once installed) and makes the window backend, or fails saying why there is no window, in one
// line: no display, or the module is not installed. Never throws; what a missing window means
// for the exit status is the program's to say.
Result<std::unique_ptr<pc::Backend>> loadWindowBackend(const pc::WindowOptions& options);

}  // namespace vexar::app
