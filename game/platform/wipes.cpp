// Skeleton: the wipes are being written.
#include "game/platform/wipes.h"

namespace vexar::platform {

void wipeScreen(Screen&) {}
void wipePlayArea(Screen&) {}

}  // namespace vexar::platform
