#pragma once

#include <string>

#include "backends/sdl/window.h"

// The one function of the window module (vexar-window.so). It returns a new window backend, which
// the caller owns, or nullptr with a one-line reason in `error` (no display, for instance).
extern "C" {
using VexarMakeWindowBackend = vexar::pc::Backend* (*)(const vexar::pc::WindowOptions*,
                                                       std::string* error);
vexar::pc::Backend* vexarMakeWindowBackend(const vexar::pc::WindowOptions* options,
                                           std::string* error);
}
inline constexpr const char* kWindowModuleName = "vexar-window.so";
inline constexpr const char* kWindowModuleEntry = "vexarMakeWindowBackend";
