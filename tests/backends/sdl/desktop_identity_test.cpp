// The window's names for the desktop: the desktop entry's name on X11 and Wayland, unless the
// user named the window in SDL's environment.
#include "backends/sdl/desktop_identity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vexar::pc::sdl {
namespace {

constexpr const char* kX11 = "SDL_VIDEO_X11_WMCLASS";
constexpr const char* kWayland = "SDL_VIDEO_WAYLAND_WMCLASS";

void setOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

// What SDL will read: unset is "".
std::string read(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TEST(DesktopIdentity, NamesTheWindowAfterTheDesktopEntryUnlessTheUserDid) {
  struct Case {
    const char* x11;      // as the user set it, or nullptr
    const char* wayland;  // ditto
    std::string x11After;
    std::string waylandAfter;  // "": unset, so SDL takes X11's
  };
  const Case cases[] = {
      {nullptr, nullptr, "org.vexar.vexar", "org.vexar.vexar"},
      {"mine", nullptr, "mine", ""},
      {nullptr, "mine", "org.vexar.vexar", "mine"},
      {"x", "w", "x", "w"},
  };
  for (const Case& c : cases) {
    setOrUnset(kX11, c.x11);
    setOrUnset(kWayland, c.wayland);
    EXPECT_EQ(videoNamedForDesktop(), static_cast<Uint32>(SDL_INIT_VIDEO));
    EXPECT_EQ(read(kX11), c.x11After) << (c.x11 ? c.x11 : "unset");
    EXPECT_EQ(read(kWayland), c.waylandAfter) << (c.wayland ? c.wayland : "unset");
  }
  unsetenv(kX11);
  unsetenv(kWayland);
}

}  // namespace
}  // namespace vexar::pc::sdl
