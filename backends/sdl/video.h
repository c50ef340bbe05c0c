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
// take it for fullscreen) is done by hand: the window, without borders, covers the display.
// The window never opens or grows larger than the usable part of the display.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/desktop_identity.h"
#include "backends/sdl/sdl_handles.h"
#include "game/pc/screen.h"
#include "port/display/output_geometry.h"
#include "port/display/picture_options.h"
#include "port/display/sharp_scaler.h"
#include "port/menu/overlay.h"

namespace vexar::pc::sdl {

struct VideoOptions {
  bool fullscreen = false;
  int scale = 0;  // window size as a multiple of 320 x 240; 0 = 960 x 720
  port::PictureOptions picture;
};

class Video {
 public:
  // Opens the window, or throws std::runtime_error with a one-line message.
  explicit Video(const VideoOptions& options);

  // Draws the pixels scaled into the window and shows them; with `inset` (a save's picture the
  // port menu lays over the screen) that picture too, at the window's own resolution in its
  // place, scaled as the screen is.
  void present(const Screen::Pixels& pixels, const port::OverlayInset* inset = nullptr);

  // The next present is needed even if the screen did not change (the window was resized,
  // uncovered, or its render targets were lost).
  void markDirty() { dirty_ = true; }
  void dropRenderTargets() {
    prescaled_.texture.reset();
    insetPrescaled_.texture.reset();
    scanlines_.reset();
    dirty_ = true;
  }
  bool dirty() const { return dirty_; }

  // The palette, scaling and scanlines (the port menu changes them): the next present shows
  // them, in the same window, drawn whole in one go.
  void setPicture(const port::PictureOptions& picture);
  const port::PictureOptions& picture() const { return picture_; }

  // Fullscreen on or off; off gives back the window size and place it had before. Where the
  // desktop's fullscreen cannot be had (no window manager), a borderless window covers the
  // display at its origin instead. Returns whether the window is fullscreen afterwards; what
  // happened, in a player's words, is in `note()`.
  bool setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }
  // The window at `scale` x 320 x 240 (1-10; the port menu's Window size), or the largest that
  // fits the usable part of the display, moved as little as it must to stay on it; in
  // fullscreen, the size it goes back to. Returns the scale taken (the caller says when it is
  // not `scale`).
  int setWindowScale(int scale);
  // The window's scale: the one it was given, or the nearest to a size made by hand.
  int windowScale() const { return windowScale_; }
  // The window's size when the player made it by hand; nothing when it is its scale's.
  std::optional<port::WindowSize> handMadeSize() const { return handMade_; }
  // The window became `width` x `height` (SDL's size-changed event). True when the player made
  // that size by hand: `windowScale()` is then the nearest scale.
  bool sizeChanged(int width, int height);
  // What the last fullscreen change did, in a player's words.
  const std::string& note() const { return note_; }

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
  // A 320 x 200 picture blown up by whole factors, for sharp scaling.
  struct Prescaled {
    TextureHandle texture;
    int width = 0;
    int height = 0;
  };

  void openSourceTexture();
  void presentWithRenderer(const Screen::Pixels& pixels, const port::OverlayInset* inset);
  void presentToSurface(const Screen::Pixels& pixels, const port::OverlayInset* inset);
  // `source` (320 x 200) drawn into `geometry`'s rectangle, through `prescaled` when it is
  // scaled sharp.
  void drawScaled(SDL_Texture* source, Prescaled& prescaled, const port::OutputGeometry& geometry);
  void ensurePrescaled(Prescaled& prescaled, const port::OutputGeometry& geometry);
  // The inset's place in a screen at `screen`; empty when it has none there.
  port::OutputGeometry insetPlace(const port::OutputGeometry& screen,
                                  const port::OverlayInset& inset, bool scanlines) const;
  void ensureScanlines(int height);
  // Whether a fullscreen request was carried out, for a window of size `before` (in pixels).
  bool fullscreenTaken(const port::WindowSize& before) const;
  // Covers the display with the window, without borders: fullscreen without a window manager.
  bool coverDisplay();
  // The usable part of the window's display (without panels); empty when it cannot be told.
  port::OutputRect usableArea() const;

  Subsystem subsystem_{videoNamedForDesktop()};
  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle source_;  // 320 x 200, the screen in its colours
  Prescaled prescaled_;
  TextureHandle insetSource_;  // 320 x 200, the inset's picture, made when one is first shown
  Prescaled insetPrescaled_;
  TextureHandle scanlines_;  // 1 x the picture's height: the dark rows, laid over the picture
  int scanlinesHeight_ = 0;
  port::PictureOptions picture_;
  bool fullscreen_ = false;
  bool covering_ = false;  // fullscreen as a borderless window over the display
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  int windowedX_ = 0;
  int windowedY_ = 0;
  int windowScale_ = 3;
  // The size the window was last given (a size-changed event to it is ours).
  port::WindowSize madeSize_;
  std::optional<port::WindowSize> handMade_;
  std::string note_;
  bool dirty_ = true;
  int64_t refreshPeriod_ns_ = 16'666'667;
  std::string rendererName_;
  std::array<uint32_t, Screen::kWidth * Screen::kHeight> argb_{};

  // The window-surface way (no renderer_).
  SDL_Surface* surface_ = nullptr;  // owned by the window; changes when the window does
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  port::OutputGeometry surfaceGeometry_;
  port::SharpScaler::Colours surfaceColours_;
  bool scalerConfigured_ = false;
  port::SharpScaler scaler_;
  std::vector<SDL_Rect> updateRects_;
  // The inset, drawn after the screen into its own rectangle of the window.
  port::SharpScaler insetScaler_;
  bool insetConfigured_ = false;
  std::optional<port::OutputGeometry> insetShownAt_;
  Screen::Pixels insetPixels_{};
};

}  // namespace vexar::pc::sdl
