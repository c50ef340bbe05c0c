// Windows: the window backend is linked into vexar.exe. A DLL cannot take the emulated PC's
// code from the program that loads it, as the Linux module does, and SDL2 is linked statically,
// so a headless run loads nothing more for it either.
#include <exception>

#include "app/window_module_loader.h"

namespace vexar::app {

LoadedWindow loadWindowBackend(const pc::WindowOptions& options) {
  LoadedWindow loaded;
  try {
    loaded.backend = pc::makeWindowBackend(options);
  } catch (const std::exception& failure) {
    loaded.error = failure.what();
  }
  if (!loaded.backend && loaded.error.empty()) loaded.error = "the window could not be opened";
  return loaded;
}

}  // namespace vexar::app
