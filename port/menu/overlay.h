#pragma once

// The overlay plane: what the port shows over the game's picture (its menu, "Paused", a
// screenshot's path). It has the picture's 320 x 200 pixels, each a colour index 0-3 of the
// game's palette or clear, where the picture shows through. The backends draw it above the
// picture at the picture's scale; nothing here ever touches the game's framebuffer, so the
// game's screenshots, dumps and replays are the same with or without it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vexar::port {

// A rectangle of the plane's pixels.
struct PlaneRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PlaneRect&, const PlaneRect&) = default;
};

// A whole 320 x 200 picture shown small over the plane, in `place`, above the plane's own pixels:
// a save's picture. The backend draws it at its output's resolution, scaled as it scales the
// game's picture, so that it stays sharp at any size the plane cannot show it at (a backend that
// cannot leaves it out, and draws a reduction on the plane instead).
struct OverlayInset {
  std::vector<uint8_t> picture;  // 320 x 200 colour indices 0-3, row by row
  PlaneRect place;
  friend bool operator==(const OverlayInset&, const OverlayInset&) = default;
};

class Overlay {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kTextRows = 25;
  static constexpr int kTextColumns = 40;
  static constexpr int kCell_px = 8;
  // A pixel that is not drawn: the picture below shows through.
  static constexpr uint8_t kClear = 0xFF;

  Overlay();

  // Reading, for backends and tests.
  uint8_t pixel(int x, int y) const;  // 0-3 or kClear; throws PlatformError off the plane
  std::span<const uint8_t> pixels() const { return pixels_; }  // row by row, top first
  bool isClear() const;  // nothing drawn, no inset: a backend may skip the plane
  const std::optional<OverlayInset>& inset() const { return inset_; }
  // Moves on whenever a call changed at least one pixel, and only then: a backend presents when
  // it differs from the version it presented last.
  uint64_t version() const { return version_; }

  // Drawing. Colours are 0-3 or kClear (anything else throws PlatformError); shapes and text
  // may reach past the edges and are cut there.
  void clear();  // the inset too
  void fillBox(int x, int y, int width, int height, int colour);
  void drawFrame(int x, int y, int width, int height, int colour);  // a one-pixel outline
  // Text in the PC's 8 x 8 font with its top-left corner at pixel (x, y): set glyph pixels in
  // `colour`, the others in `background` (left as they are when it is kClear).
  void drawText(int x, int y, std::string_view text, int colour, int background = kClear);
  // The same at a text cell of the 40 x 25 grid, counted from 1 like the game's own text.
  void drawTextAtCell(int row, int column, std::string_view text, int colour,
                      int background = kClear);
  // The same centred across the plane on the text grid's columns, at pixel row y.
  void drawTextCentred(int y, std::string_view text, int colour, int background = kClear);

  // Shows `inset` over the plane (one at a time: it replaces the last). A picture that is not
  // 320 x 200 indices 0-3, or a place not inside the plane or empty, throws PlatformError.
  void setInset(OverlayInset inset);

  // Takes every pixel and the inset of `drawn`; the version moves only if that changed something, so a
  // caller can draw each frame afresh into a scratch overlay and copy it here.
  void copyFrom(const Overlay& drawn);

  // The top of a row of the text grid, counted from 1.
  static constexpr int rowY_px(int row) { return (row - 1) * kCell_px; }
  static int textWidth_px(std::string_view text) {
    return static_cast<int>(text.size()) * kCell_px;
  }

 private:
  void put(int x, int y, uint8_t colour);  // on the plane only
  void finishCall() {
    if (changed_) ++version_;
    changed_ = false;
  }

  std::vector<uint8_t> pixels_;
  std::optional<OverlayInset> inset_;
  uint64_t version_ = 0;
  bool changed_ = false;
};

}  // namespace vexar::port
