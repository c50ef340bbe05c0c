#include "backends/sdl/desktop_identity.h"

#include <png.h>

#include <span>
#include <vector>

namespace vexar::pc::sdl {

// data/icons/hicolor/128x128/apps/vexar.png, as the build read it (window_icon_png.cpp).
std::span<const unsigned char> windowIconPng();

Uint32 videoNamedForDesktop() {
  // Wayland's name falls back to X11's: one the user gave for X11 alone serves both.
  const bool userNamedX11 = SDL_getenv("SDL_VIDEO_X11_WMCLASS") != nullptr;
  if (!userNamedX11) SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopEntryName, 0);
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kDesktopEntryName, 0);
  return SDL_INIT_VIDEO;
}

void giveWindowIcon(SDL_Window* window) {
  const std::span<const unsigned char> png = windowIconPng();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return;
  }
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);  // SDL keeps a copy
  SDL_FreeSurface(icon);
}

}  // namespace vexar::pc::sdl
