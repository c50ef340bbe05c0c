#pragma once

#include <stdexcept>
#include <string>

namespace vexar::platform {

// A service was called with an argument outside its stated range. The game never does this on
// purpose: it is a programming error, reported by the program, which then exits with status 3.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& what) : std::runtime_error(what) {}
};

// Thrown by a backend or the script runner to stop the whole run at once (the window was closed,
// the script ended). It unwinds through the game's routines up to main(), which exits with
// `exitCode`. Nothing in the game catches it.
struct RunStopped {
  int exitCode = 0;
};

}  // namespace vexar::platform
