#include "backends/sdl/video.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "port/display/scanlines.h"

#if defined(__unix__)
#include <poll.h>
#endif

// Last: with the X11 driver it brings in Xlib's headers and their macros.
#include <SDL_syswm.h>

namespace vexar::pc::sdl {

namespace {

using port::OutputGeometry;
using port::PaletteRgb;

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

#if defined(SDL_VIDEO_DRIVER_X11)
// The window's X display and window, when it is on X11.
std::optional<SDL_SysWMinfo> x11Info(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return info;
}
#endif

// The window's size as the X server has it, not as SDL believes it to be; nothing off X11. SDL
// takes a fullscreen request for done once it has asked the window manager, and without one
// nothing happens to the window. Xlib's function is looked up in the library SDL itself has
// loaded, so the program links to no X library of its own.
std::optional<port::WindowSize> serverWindowSize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const std::optional<SDL_SysWMinfo> info = x11Info(window);
  if (!info) return std::nullopt;
  using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  static const GetAttributes getAttributes = [] {
    void* xlib = SDL_LoadObject("libX11.so.6");  // kept for the program's life
    return xlib != nullptr
               ? reinterpret_cast<GetAttributes>(SDL_LoadFunction(xlib, "XGetWindowAttributes"))
               : nullptr;
  }();
  XWindowAttributes attributes{};
  if (getAttributes == nullptr ||
      getAttributes(info->info.x11.display, info->info.x11.window, &attributes) == 0) {
    return std::nullopt;
  }
  return port::WindowSize{attributes.width, attributes.height};
#else
  (void)window;
  return std::nullopt;
#endif
}

std::array<uint32_t, 4> mapColours(const SDL_PixelFormat* format, const PaletteRgb& rgb) {
  std::array<uint32_t, 4> mapped{};
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    mapped[i] = SDL_MapRGBA(format, static_cast<Uint8>(rgb[i] >> 16),
                            static_cast<Uint8>(rgb[i] >> 8), static_cast<Uint8>(rgb[i]), 255);
  }
  return mapped;
}

}  // namespace

Video::Video(const VideoOptions& options)
    : picture_(options.picture), fullscreen_(options.fullscreen) {
  // With no display SDL finds no driver, or falls back to one that shows nothing: that is no
  // window. Asked for by name (SDL_VIDEODRIVER), it is the user's choice.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const bool named = chosen != nullptr && *chosen != '\0';
  const char* driver = subsystem_.ok() ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!named && (!subsystem_.ok() || (driver != nullptr && !isShowingDriver(driver)))) {
    throw std::runtime_error(
        "cannot open a window: no display to show it on (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  if (!subsystem_.ok()) fail("cannot open a window (no display?)");

  // A window larger than the screen would open cropped on all sides: the largest scale that
  // fits is taken instead (on the display it opens on, the first; a window manager's frame is
  // known only once the window is up, and counted then).
  const int asked = options.scale > 0 ? options.scale : 3;
  windowScale_ = port::fittingWindowScale(asked, usableArea());
  const port::WindowSize size =
      port::initialWindowSize(windowScale_ == asked ? options.scale : windowScale_);
  windowedWidth_ = size.width;
  windowedHeight_ = size.height;
  openWindow();
  if (setWindowScale(windowScale_) != asked) {
    std::fprintf(
        stderr, "vexar: a window of %d x %d does not fit the screen; it opens at %d x %d\n",
        asked * port::kAspectWidth, asked * port::kAspectHeight, windowedWidth_, windowedHeight_);
  }
  if (fullscreen_) {
    fullscreen_ = false;
    setFullscreen(true);
  }

  if (!openGpuRenderer() && !openWindowSurface()) openSoftwareRenderer();

  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refreshPeriod_ns_ = 1'000'000'000 / mode.refresh_rate;
  }
}

void Video::openWindow() {
  // Windowed first, fullscreen after (setFullscreen): a request no window manager carries out is
  // then told from one that is, as at F11.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  madeSize_ = {windowedWidth_, windowedHeight_};
  window_.reset(SDL_CreateWindow("VEXAR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 windowedWidth_, windowedHeight_, flags));
  if (!window_) fail("cannot open a window");
  giveWindowIcon(window_.get());
  SDL_SetWindowMinimumSize(window_.get(), port::kAspectWidth, port::kAspectHeight);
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

void Video::ensurePrescaled(Prescaled& prescaled, const OutputGeometry& geometry) {
  const int width = geometry.prescaleX * Screen::kWidth;
  const int height = geometry.prescaleY * Screen::kHeight;
  if (prescaled.texture && prescaled.width == width && prescaled.height == height) return;
  prescaled.texture.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, width, height));
  prescaled.width = width;
  prescaled.height = height;
  if (prescaled.texture) SDL_SetTextureScaleMode(prescaled.texture.get(), SDL_ScaleModeLinear);
}

void Video::ensureScanlines(int height) {
  // One texel per output row, stretched across the picture: black, see-through on the bright
  // rows, and on the dark ones opaque enough to leave 60 % of what is under it.
  if (scanlines_ && scanlinesHeight_ == height) return;
  scanlinesHeight_ = height;
  scanlines_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, 1, height));
  if (!scanlines_) return;
  const auto darkAlpha = static_cast<uint32_t>(std::lround((1.0 - port::kScanlineLevel) * 255.0));
  std::vector<uint32_t> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<std::size_t>(y)] = port::isScanline(y) ? darkAlpha << 24 : 0;
  }
  SDL_UpdateTexture(scanlines_.get(), nullptr, rows.data(), static_cast<int>(sizeof(uint32_t)));
  SDL_SetTextureBlendMode(scanlines_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(scanlines_.get(), SDL_ScaleModeNearest);
}

void Video::setPicture(const port::PictureOptions& picture) {
  if (picture == picture_) return;
  picture_ = picture;
  scalerConfigured_ = false;
  dirty_ = true;
}

void Video::present(const Screen::Pixels& pixels, const port::OverlayInset* inset) {
  if (renderer_) {
    presentWithRenderer(pixels, inset);
  } else {
    presentToSurface(pixels, inset);
  }
  dirty_ = false;
}

OutputGeometry Video::insetPlace(const OutputGeometry& screen, const port::OverlayInset& inset,
                                 bool scanlines) const {
  if (inset.picture.size() != insetPixels_.size()) return {};
  const port::PlaneRect& place = inset.place;
  return port::insetGeometry(screen, {place.x, place.y, place.width, place.height},
                             picture_.scaling, scanlines);
}

void Video::presentToSurface(const Screen::Pixels& pixels, const port::OverlayInset* inset) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  const bool scanlines = picture_.scanlines;
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_ ||
      !scalerConfigured_) {
    surface_ = surface;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    surfaceGeometry_ =
        port::computeOutputGeometry(surfaceWidth_, surfaceHeight_, picture_.scaling);
    port::SharpScaler::Colours colours;
    if (scanlines && port::scanlinesShown(surfaceGeometry_)) {
      const port::ScanlinePalettes palettes = port::scanlinePalettes(picture_.palette);
      colours.rows = mapColours(surface->format, palettes.bright);
      colours.scanlines = mapColours(surface->format, palettes.dark);
    } else {
      colours.rows = mapColours(surface->format, picture_.palette);
    }
    scaler_.configure(surfaceGeometry_, surfaceWidth_, surfaceHeight_, colours);
    surfaceColours_ = colours;
    scalerConfigured_ = true;
    insetConfigured_ = false;
  }
  if (dirty_) {
    scaler_.invalidate();
    insetScaler_.invalidate();
  }

  // The inset's rectangle in the window. Where it was and is no more, the screen is drawn again.
  std::optional<OutputGeometry> insetAt;
  if (inset != nullptr) {
    const OutputGeometry at =
        insetPlace(surfaceGeometry_, *inset, surfaceColours_.scanlines.has_value());
    if (at.rect.width > 0 && at.rect.height > 0) insetAt = at;
  }
  if (insetShownAt_ && (!insetAt || insetAt->rect != insetShownAt_->rect)) scaler_.invalidate();

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* target = static_cast<uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  updateRects_.clear();
  bool coversInset = false;
  for (const port::DrawnRect& rect : scaler_.draw(pixels, target, pitch)) {
    updateRects_.push_back({rect.x, rect.y, rect.width, rect.height});
    if (insetAt) {
      const port::OutputRect& at = insetAt->rect;
      coversInset = coversInset || (rect.x < at.x + at.width && at.x < rect.x + rect.width &&
                                    rect.y < at.y + at.height && at.y < rect.y + rect.height);
    }
  }
  if (insetAt) {
    // Drawn by a scaler of its own, into its rectangle as if that were a window of its size:
    // again whole where the screen's was drawn over it.
    const port::OutputRect at = insetAt->rect;
    if (!insetConfigured_ || !insetShownAt_ || *insetShownAt_ != *insetAt) {
      OutputGeometry own = *insetAt;
      own.rect.x = 0;
      own.rect.y = 0;
      insetScaler_.configure(own, at.width, at.height, surfaceColours_);
      insetConfigured_ = true;
    } else if (coversInset) {
      insetScaler_.invalidate();
    }
    std::copy(inset->picture.begin(), inset->picture.end(), insetPixels_.begin());
    uint32_t* origin = target + static_cast<std::ptrdiff_t>(at.y) * pitch + at.x;
    for (const port::DrawnRect& rect : insetScaler_.draw(insetPixels_, origin, pitch)) {
      updateRects_.push_back({at.x + rect.x, at.y + rect.y, rect.width, rect.height});
    }
  }
  insetShownAt_ = insetAt;
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (updateRects_.empty()) return;
  SDL_UpdateWindowSurfaceRects(window_.get(), updateRects_.data(),
                               static_cast<int>(updateRects_.size()));
}

void Video::presentWithRenderer(const Screen::Pixels& pixels, const port::OverlayInset* inset) {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  const OutputGeometry geometry =
      port::computeOutputGeometry(outputWidth, outputHeight, picture_.scaling);
  const bool scanlines = picture_.scanlines && port::scanlinesShown(geometry);
  const PaletteRgb colours =
      scanlines ? port::scanlinePalettes(picture_.palette).bright : picture_.palette;

  for (std::size_t i = 0; i < pixels.size(); ++i) {
    argb_[i] = 0xFF000000u | colours[pixels[i] & 3u];
  }
  SDL_UpdateTexture(source_.get(), nullptr, argb_.data(),
                    static_cast<int>(Screen::kWidth * sizeof(uint32_t)));

  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  drawScaled(source_.get(), prescaled_, geometry);
  const OutputGeometry insetAt =
      inset != nullptr ? insetPlace(geometry, *inset, scanlines) : OutputGeometry{};
  if (insetAt.rect.width > 0 && insetAt.rect.height > 0) {
    if (!insetSource_) {
      insetSource_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, Screen::kWidth,
                                           Screen::kHeight));
      if (insetSource_) SDL_SetTextureScaleMode(insetSource_.get(), SDL_ScaleModeNearest);
    }
    if (insetSource_) {
      for (std::size_t i = 0; i < inset->picture.size(); ++i) {
        argb_[i] = 0xFF000000u | colours[inset->picture[i] & 3u];
      }
      SDL_UpdateTexture(insetSource_.get(), nullptr, argb_.data(),
                        static_cast<int>(Screen::kWidth * sizeof(uint32_t)));
      drawScaled(insetSource_.get(), insetPrescaled_, insetAt);
    }
  }
  if (scanlines) {
    const SDL_Rect target{geometry.rect.x, geometry.rect.y, geometry.rect.width,
                          geometry.rect.height};
    ensureScanlines(geometry.rect.height);
    if (scanlines_) SDL_RenderCopy(renderer, scanlines_.get(), nullptr, &target);
  }
  SDL_RenderPresent(renderer);
}

void Video::drawScaled(SDL_Texture* source, Prescaled& prescaled, const OutputGeometry& geometry) {
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* shown = source;
  if (geometry.needsLinear) {
    // Sharp scaling: whole factors with nearest-neighbour, then linear to the final size. Smooth
    // scaling (no whole factor), or no render targets: linear from the picture itself.
    const bool prescale = geometry.prescaleX > 1 || geometry.prescaleY > 1;
    if (prescale) ensurePrescaled(prescaled, geometry);
    if (prescale && prescaled.texture &&
        SDL_SetRenderTarget(renderer, prescaled.texture.get()) == 0) {
      SDL_RenderCopy(renderer, source, nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      shown = prescaled.texture.get();
    } else {
      SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    }
  }
  const SDL_Rect target{geometry.rect.x, geometry.rect.y, geometry.rect.width,
                        geometry.rect.height};
  SDL_RenderCopy(renderer, shown, nullptr, &target);
  SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
}

bool Video::displayMayHaveEvents() const {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(__unix__)
  const std::optional<SDL_SysWMinfo> info = x11Info(window_.get());
  if (!info) return true;
  Display* display = info->info.x11.display;
  if (XQLength(display) > 0) return true;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, 0) != 0;
#else
  return true;
#endif
}

bool Video::setFullscreen(bool on) {
  if (on == fullscreen_) return fullscreen_;
  SDL_Window* window = window_.get();
  dirty_ = true;
  if (!on) {
    if (covering_) {
      SDL_SetWindowBordered(window, SDL_TRUE);
      covering_ = false;
    } else {
      SDL_SetWindowFullscreen(window, 0);
    }
    madeSize_ = {windowedWidth_, windowedHeight_};
    SDL_SetWindowSize(window, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window, windowedX_, windowedY_);
    fullscreen_ = false;
    note_ = "Fullscreen off";
    return false;
  }

  SDL_GetWindowSize(window, &windowedWidth_, &windowedHeight_);
  SDL_GetWindowPosition(window, &windowedX_, &windowedY_);
  const std::optional<port::WindowSize> before = serverWindowSize(window);
  fullscreen_ = true;
  note_ = "Fullscreen (F11 to leave)";
  if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 &&
      (!before || fullscreenTaken(*before))) {
    return true;
  }
  // No window manager made it so (or the desktop refused): the window itself covers the
  // display, as on a kiosk or a bare X server.
  SDL_SetWindowFullscreen(window, 0);
  if (coverDisplay()) return true;
  SDL_SetWindowSize(window, windowedWidth_, windowedHeight_);
  fullscreen_ = false;
  note_ = "Fullscreen was refused: staying in the window";
  std::fprintf(stderr, "vexar: fullscreen was refused (%s): staying in the window\n",
               SDL_GetError());
  return false;
}

bool Video::coverDisplay() {
  SDL_Window* window = window_.get();
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 ||
      bounds.h <= 0) {
    return false;
  }
  SDL_SetWindowBordered(window, SDL_FALSE);
  madeSize_ = {bounds.w, bounds.h};
  SDL_SetWindowSize(window, bounds.w, bounds.h);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  covering_ = true;
  note_ = "Fullscreen: the window covers the display (F11 to leave)";
  return true;
}

port::OutputRect Video::usableArea() const {
  SDL_Rect area{};
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_.get()) : 0;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) return {};
  return {area.x, area.y, area.w, area.h};
}

int Video::setWindowScale(int scale) {
  const port::OutputRect area = usableArea();
  // The window manager's frame, when there is one and it says.
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  const int taken = port::fittingWindowScale(scale, area, {left + right, top + bottom});
  windowScale_ = taken;
  handMade_.reset();
  const port::WindowSize size = port::initialWindowSize(taken);
  windowedWidth_ = size.width;
  windowedHeight_ = size.height;
  if (fullscreen_) return taken;
  SDL_Window* window = window_.get();
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  // A window that grows is moved so that it stays on the screen, its frame included.
  const port::OutputRect framed{x - left, y - top, size.width + left + right,
                                size.height + top + bottom};
  const port::OutputRect kept = port::keptInside(framed, area);
  madeSize_ = {size.width, size.height};
  SDL_SetWindowSize(window, size.width, size.height);
  if (kept.x != framed.x || kept.y != framed.y) {
    SDL_SetWindowPosition(window, kept.x + left, kept.y + top);
  }
  dirty_ = true;
  return taken;
}

bool Video::sizeChanged(int width, int height) {
  dirty_ = true;
  if (fullscreen_ || port::WindowSize{width, height} == madeSize_) return false;
  madeSize_ = {width, height};
  windowScale_ = port::nearestWindowScale({width, height});
  const port::WindowSize scaleSize = port::initialWindowSize(windowScale_);
  windowedWidth_ = width;
  windowedHeight_ = height;
  if (scaleSize.width == width && scaleSize.height == height) {
    handMade_.reset();
  } else {
    handMade_ = port::WindowSize{width, height};
  }
  return true;
}

bool Video::fullscreenTaken(const port::WindowSize& before) const {
  // SDL waits a moment for the window manager to act before it returns from a fullscreen
  // request, and then takes the window for the screen's size whatever happened. A window the
  // server still has at the size it had before was never made fullscreen: drawing for the
  // screen's size would show only the window's part of the picture.
  const std::optional<port::WindowSize> shown = serverWindowSize(window_.get());
  port::WindowSize believed;
  SDL_GetWindowSize(window_.get(), &believed.width, &believed.height);
  return !shown || *shown != before || *shown == believed;
}

}  // namespace vexar::pc::sdl
