#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace vexar::pc {

// A service was called with an argument outside its stated range. The game never does this on
// purpose: it is a programming error, reported by the program, which then exits with status 3.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& what) : std::runtime_error(what) {}
};

// Why a run was stopped before the game ended by itself. The program, not the thrower, makes
// the exit status of it.
enum class StopReason {
  Finished,     // the run is complete: the window was closed, the script ended or quit
  CheckFailed,  // a check of the script failed (`expect`, `until`, `frames`)
  BadOutput,    // a file the script writes could not be written
};

// Thrown by a backend or the script runner to stop the whole run at once. It unwinds through the
// game's routines up to runToEnd. Nothing in the game catches it.
struct RunStopped {
  StopReason reason = StopReason::Finished;
};

// How a run ended.
struct RunEnd {
  enum class How {
    GameEnded,      // by itself (ESC in the menu)
    Stopped,        // by RunStopped
    InternalError,  // by a PlatformError, or any other exception (a programming error too)
  };
  How how = How::GameEnded;
  StopReason stopReason = StopReason::Finished;  // for Stopped
  std::string error;                             // for InternalError: what it said
};

// Runs `run` (the game on its backend) and tells how it ended; catches everything, so that the
// window, the page and the headless runner end a run the same way.
RunEnd runToEnd(const std::function<void()>& run);

}  // namespace vexar::pc
