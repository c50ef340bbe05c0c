#pragma once

#include <memory>

#include "game/pc/backend.h"
#include "backends/sdl/window.h"

namespace vexar::app {

// Loads the window module (vexar-window.so, beside the program in a build, in its library folder
// once installed) and makes the window backend. Throws std::runtime_error with a one-line reason
// when the module cannot be loaded or no window can be opened.
std::unique_ptr<platform::Backend> loadWindowBackend(const platform::WindowOptions& options);

}  // namespace vexar::app
