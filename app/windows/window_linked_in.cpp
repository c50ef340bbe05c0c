// Windows: the window backend is linked into vexar.exe. A DLL cannot take the emulated PC's
// code from the program that loads it, as the Linux module does, and SDL2 is linked statically,
// so a headless run loads nothing more for it either.
#include <exception>

#include "app/window_module_loader.h"

namespace vexar::app {

Result<std::unique_ptr<pc::Backend>> loadWindowBackend(const pc::WindowOptions& options) {
  std::unique_ptr<pc::Backend> backend;
  try {
    backend = pc::makeWindowBackend(options);
  } catch (const std::exception& failure) {
    return Failure{failure.what()};
  }
  if (!backend) return Failure{"the window could not be opened"};
  return backend;
}

}  // namespace vexar::app
