#include "backends/sdl/video.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vexar::platform::sdl {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

bool isShowingDriver(const std::string& driver) {
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

// On Linux a GPU shows as a DRM device (or NVIDIA's own); elsewhere assume there is one.
bool mayHaveGpu() {
#ifdef __linux__
  std::error_code error;
  return std::filesystem::exists("/dev/dri", error) ||
         std::filesystem::exists("/dev/nvidiactl", error);
#else
  return true;
#endif
}

}  // namespace

Video::Video(const VideoOptions& options)
    : scaling_(options.scaling), fullscreen_(options.fullscreen) {
  if (!subsystem_.ok()) fail("cannot open a window (no display?)");
  // With no display SDL falls back to a driver that shows nothing: that is no window. Asked for
  // by name (SDL_VIDEODRIVER), it is the user's choice.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && !isShowingDriver(driver) && (chosen == nullptr || *chosen == '\0')) {
    throw std::runtime_error(
        "cannot open a window: no display to show it on (is DISPLAY or WAYLAND_DISPLAY set?)");
  }

  const WindowSize size = initialWindowSize(options.scale);
  windowedWidth_ = size.width;
  windowedHeight_ = size.height;
  openWindow();

  if (!openGpuRenderer() && !openWindowSurface()) openSoftwareRenderer();

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refreshPeriod_ns_ = 1'000'000'000 / mode.refresh_rate;
  }
}

void Video::openWindow() {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("VEXAR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 windowedWidth_, windowedHeight_, flags));
  if (!window_) fail("cannot open a window");
  SDL_SetWindowMinimumSize(window_.get(), kAspectWidth, kAspectHeight);
}

bool Video::openGpuRenderer() {
  // Without a GPU device, OpenGL can only be a software rasteriser; not even trying keeps it
  // (and its compiler, some 50 MB resident) out of the process.
  // SDL_RENDER_DRIVER names SDL's renderer outright: then it is used, whatever it is.
  const char* named = std::getenv("SDL_RENDER_DRIVER");
  const bool asked = named != nullptr && *named != '\0';
  if (!mayHaveGpu() && !asked) return false;
  renderer_.reset(SDL_CreateRenderer(
      window_.get(), -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name != nullptr) {
    rendererName_ = info.name;
  }
  // OpenGL may be a software rasteriser in disguise (Mesa's llvmpipe on a virtual display): it
  // would burn several cores on what the CPU path does with a fraction of one.
  if (!asked && rendererName_.rfind("opengl", 0) == 0) {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    const std::string gl = name != nullptr ? reinterpret_cast<const char*>(name) : "";
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
      if (gl.find(software) != std::string::npos) {
        renderer_.reset();
        rendererName_.clear();
        return false;
      }
    }
  }
  openSourceTexture();
  return true;
}

bool Video::openWindowSurface() {
  // The window's pixels in plain memory, sent to the display as they are (shared memory on X11),
  // not through a hidden renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  rendererName_ = "window surface";
  return true;
}

void Video::openSoftwareRenderer() {
  renderer_.reset(
      SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) fail("cannot draw in the window");
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name != nullptr) {
    rendererName_ = info.name;
  }
  openSourceTexture();
}

void Video::openSourceTexture() {
  source_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, Screen::kWidth, Screen::kHeight));
  if (!source_) fail("cannot make the screen's texture");
  SDL_SetTextureScaleMode(source_.get(), SDL_ScaleModeNearest);
}

void Video::ensurePrescaled(const OutputGeometry& geometry) {
  const int width = geometry.prescaleX * Screen::kWidth;
  const int height = geometry.prescaleY * Screen::kHeight;
  if (prescaled_ && prescaledWidth_ == width && prescaledHeight_ == height) return;
  prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_TARGET, width, height));
  prescaledWidth_ = width;
  prescaledHeight_ = height;
  if (prescaled_) SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
}

void Video::present(const Screen::Pixels& pixels) {
  if (renderer_) {
    presentWithRenderer(pixels);
  } else {
    presentToSurface(pixels);
  }
  dirty_ = false;
}

void Video::presentToSurface(const Screen::Pixels& pixels) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
    surface_ = surface;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    std::array<uint32_t, 4> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
      palette[i] = SDL_MapRGBA(surface->format, static_cast<Uint8>(kPaletteRgb[i] >> 16),
                               static_cast<Uint8>(kPaletteRgb[i] >> 8),
                               static_cast<Uint8>(kPaletteRgb[i]), 255);
    }
    scaler_.configure(computeOutputGeometry(surfaceWidth_, surfaceHeight_, scaling_), surfaceWidth_,
                      surfaceHeight_, palette);
  }
  if (dirty_) scaler_.invalidate();

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const auto& spans =
      scaler_.draw(pixels, static_cast<uint32_t*>(surface->pixels), surface->pitch / 4);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (spans.empty()) return;
  updateRects_.clear();
  for (const RowSpan& span : spans) {
    updateRects_.push_back({0, span.firstRow, surfaceWidth_, span.rowCount});
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), updateRects_.data(),
                               static_cast<int>(updateRects_.size()));
}

void Video::presentWithRenderer(const Screen::Pixels& pixels) {
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    argb_[i] = 0xFF000000u | kPaletteRgb[pixels[i] & 3u];
  }
  SDL_UpdateTexture(source_.get(), nullptr, argb_.data(),
                    static_cast<int>(Screen::kWidth * sizeof(uint32_t)));

  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  const OutputGeometry geometry = computeOutputGeometry(outputWidth, outputHeight, scaling_);
  const SDL_Rect target{geometry.rect.x, geometry.rect.y, geometry.rect.width,
                        geometry.rect.height};

  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_Texture* shown = source_.get();
  if (geometry.needsLinear) {
    // Sharp scaling: whole factors with nearest-neighbour, then linear to the final size.
    // Without render targets, plain linear scaling is the fallback.
    ensurePrescaled(geometry);
    if (prescaled_ && SDL_SetRenderTarget(renderer, prescaled_.get()) == 0) {
      SDL_RenderCopy(renderer, source_.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      shown = prescaled_.get();
    } else {
      SDL_SetTextureScaleMode(source_.get(), SDL_ScaleModeLinear);
    }
  }
  SDL_RenderCopy(renderer, shown, nullptr, &target);
  SDL_SetTextureScaleMode(source_.get(), SDL_ScaleModeNearest);
  SDL_RenderPresent(renderer);
}

void Video::toggleFullscreen() {
  if (fullscreen_) {
    SDL_SetWindowFullscreen(window_.get(), 0);
    SDL_SetWindowSize(window_.get(), windowedWidth_, windowedHeight_);
  } else {
    SDL_GetWindowSize(window_.get(), &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  fullscreen_ = !fullscreen_;
  dirty_ = true;
}

}  // namespace vexar::platform::sdl
