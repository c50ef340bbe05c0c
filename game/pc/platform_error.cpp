#include "game/pc/platform_error.h"

#include <exception>

namespace vexar::pc {

RunEnd runToEnd(const std::function<void()>& run) {
  try {
    run();
    return {};
  } catch (const RunStopped& stopped) {
    return {.how = RunEnd::How::Stopped, .stopReason = stopped.reason, .error = {}};
  } catch (const std::exception& error) {
    // PlatformError, and whatever else escaped the game: neither is the player's doing.
    return {.how = RunEnd::How::InternalError, .stopReason = {}, .error = error.what()};
  } catch (...) {
    return {.how = RunEnd::How::InternalError, .stopReason = {}, .error = "an unknown exception"};
  }
}

}  // namespace vexar::pc
