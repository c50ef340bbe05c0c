// The page has no PNG writer of its own (libpng is not in Emscripten's prebuilt libraries): F12
// draws its PNG in the browser (page.js), and the capsules the page replays may hold no
// screenshot line (port/script's capsule check refuses one before the replay). A script's
// screenshot is the only caller; in the page it is a programming error.
#include "game/pc/platform_error.h"
#include "port/display/screen_png.h"

namespace vexar::port {

std::string encodeScreenPng(const pc::Screen::Pixels& /*pixels*/, const PaletteRgb& /*palette*/) {
  throw pc::PlatformError("the page writes no PNG file");
}

}  // namespace vexar::port
