// screenshot.h for a host built without libpng (the page): a script's `screenshot` is a
// programming error there, since the host never runs one (a capsule holds none). Not in the
// native build (port/script/CMakeLists.txt takes the folder's own files only).
#include "port/script/screenshot.h"

#include "game/pc/platform_error.h"

namespace vexar::script {

std::string screenshotFile(const pc::Screen::Pixels& /*pixels*/,
                           const port::PaletteRgb& /*palette*/) {
  throw pc::PlatformError("screenshot: this build writes no PNG");
}

}  // namespace vexar::script
