// Placeholder until the window backend lands.
#include <stdexcept>

#include "game/platform/sdl/window.h"

namespace vexar::platform {

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions&) {
  throw std::runtime_error("the window is not built yet; use --headless --script FILE");
}

}  // namespace vexar::platform
