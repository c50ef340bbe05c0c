#pragma once

// The window and what is drawn in it: the 320 x 200 screen scaled into a resizable window (see
// port/display/output_geometry.h), letterboxed, in the chosen palette, with scanlines if asked.
//
// Two ways to draw. With a GPU, SDL's renderer: the screen is a texture, blown up into a render
// target and filtered down to the window, presented with vsync. Without one (SDL offers only a
// software OpenGL or its software renderer, as on a virtual display) the window's own pixels are
// drawn on the CPU by SharpScaler, and only the rows that changed are sent to the display: the
// software renderer would scale and send the whole window for every present.
//
// The picture is always sized for the window's drawable as SDL reports it at each present, so a
// resize or a fullscreen change shows at the next frame. A fullscreen request the host does not
// carry out (an X server without a window manager leaves the window as it was, while SDL would
// take it for fullscreen) leaves the window as it was, and says so.

#include <cstdint>
#include <string>
#include <vector>

#include "backends/sdl/desktop_identity.h"
#include "backends/sdl/sdl_handles.h"
#include "game/pc/screen.h"
#include "port/display/output_geometry.h"
#include "port/display/picture_options.h"
#include "port/display/sharp_scaler.h"

namespace vexar::pc::sdl {

struct VideoOptions {
  bool fullscreen = false;
  int scale = 0;  // window size as a multiple of 320 x 240; 0 = 960 x 720
  port::PictureOptions picture;
};

class Video {
 public:
  struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
  };

  // Opens the window, or throws std::runtime_error with a one-line message.
  explicit Video(const VideoOptions& options);

  // Draws the pixels scaled into the window and shows them.
  void present(const Screen::Pixels& pixels);

  // The next present is needed even if the screen did not change (the window was resized,
  // uncovered, or its render targets were lost).
  void markDirty() { dirty_ = true; }
  void dropRenderTargets() {
    prescaled_.reset();
    scanlines_.reset();
    dirty_ = true;
  }
  bool dirty() const { return dirty_; }

  // The palette, scaling and scanlines (the port menu changes them): the next present shows
  // them, in the same window, drawn whole in one go.
  void setPicture(const port::PictureOptions& picture);
  const port::PictureOptions& picture() const { return picture_; }

  // Desktop fullscreen on or off; off gives back the window size it had before. Returns whether
  // the window is fullscreen afterwards: when the host refuses, the window stays as it was and
  // one line on the error output says so.
  bool setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }
  // The window at `scale` x 320 x 240 (1-10; the port menu's Window size), shown at the next
  // present; in fullscreen, the size it goes back to.
  void setWindowScale(int scale);

  void setTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }
  // Whether the display may have sent anything since the last look: on X11, data waiting on the
  // connection or events already read from it; true wherever that cannot be told.
  bool displayMayHaveEvents() const;
  // The display's refresh period; presents come at most once per period.
  int64_t refreshPeriod_ns() const { return refreshPeriod_ns_; }
  const std::string& rendererName() const { return rendererName_; }

 private:
  void openWindow();
  bool openGpuRenderer();
  bool openWindowSurface();
  void openSoftwareRenderer();
  void openSourceTexture();
  void presentWithRenderer(const Screen::Pixels& pixels);
  void presentToSurface(const Screen::Pixels& pixels);
  void ensurePrescaled(const port::OutputGeometry& geometry);
  void ensureScanlines(int height);
  // Whether a fullscreen request was carried out, for a window of size `before` (in pixels).
  bool fullscreenTaken(const PixelSize& before) const;
  void leaveRefusedFullscreen(const char* reason);

  Subsystem subsystem_{videoNamedForDesktop()};
  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle source_;     // 320 x 200, the screen in its colours
  TextureHandle prescaled_;  // the screen blown up by whole factors, for sharp scaling
  int prescaledWidth_ = 0;
  int prescaledHeight_ = 0;
  TextureHandle scanlines_;  // 1 x the picture's height: the dark rows, laid over the picture
  int scanlinesHeight_ = 0;
  port::PictureOptions picture_;
  bool fullscreen_ = false;
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  bool dirty_ = true;
  int64_t refreshPeriod_ns_ = 16'666'667;
  std::string rendererName_;
  std::array<uint32_t, Screen::kWidth * Screen::kHeight> argb_{};

  // The window-surface way (no renderer_).
  SDL_Surface* surface_ = nullptr;  // owned by the window; changes when the window does
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool scalerConfigured_ = false;
  port::SharpScaler scaler_;
  std::vector<SDL_Rect> updateRects_;
};

}  // namespace vexar::pc::sdl
