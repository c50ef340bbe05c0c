// The window backend as a loadable module: the program loads it (and with it SDL and the
// libraries SDL needs) only when a window is wanted, so a headless run starts without them.
// The module uses the emulated PC of the program that loads it.
#include <exception>
#include <string>

#include "backends/sdl/window.h"
#include "backends/sdl/window_module.h"

extern "C" vexar::pc::Backend* vexarMakeWindowBackend(const vexar::pc::WindowOptions* options,
                                                      std::string* error) {
  try {
    return vexar::pc::makeWindowBackend(*options).release();
  } catch (const std::exception& failure) {
    *error = failure.what();
  } catch (...) {
    *error = "the window could not be opened";
  }
  return nullptr;
}
