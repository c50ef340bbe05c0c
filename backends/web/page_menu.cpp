// The port menu in the page (see page_menu.h). The KEEPALIVE functions are called by
// backends/web/page/page.js; the settings are read and written in the browser's localStorage.
#include "backends/web/page_menu.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "backends/web/page.h"
#include "port/display/palette.h"
#include "port/menu/menu_action.h"
#include "port/menu/menu_drawing.h"
#include "port/menu/overlay.h"
#include "port/menu/port_menu.h"
#include "port/menu/standard_pages.h"

// clang-format off
// The saved settings: a JSON object under "vexar.settings"; anything unreadable is no setting.
EM_JS(int, vexar_page_setting_number, (const char* name, int fallback), {
  const value = VexarPage.setting(UTF8ToString(name));
  return typeof value === 'number' && isFinite(value) ? Math.round(value) : fallback;
});
EM_JS(int, vexar_page_setting_is, (const char* name, const char* text), {
  return VexarPage.setting(UTF8ToString(name)) === UTF8ToString(text) ? 1 : 0;
});
EM_JS(int, vexar_page_setting_flag, (const char* name, int fallback), {
  const value = VexarPage.setting(UTF8ToString(name));
  return typeof value === 'boolean' ? (value ? 1 : 0) : fallback;
});
EM_JS(void, vexar_page_keep_settings, (const char* palette, int volume, int mute), {
  VexarPage.keepSettings({palette: UTF8ToString(palette), volume: volume, mute: mute !== 0});
});
// clang-format on

namespace vexar::pc::web {

namespace {

constexpr int kVolumeMaximum = 100;
constexpr PictureRect kWholePicture{0, 0, Screen::kWidth, Screen::kHeight};

// The smallest rectangle that holds every pixel in which `shown` and `next` differ; empty
// (0 x 0) when none does. Rows are compared whole first: most of the screen does not change.
PictureRect changedRect(const Screen::Pixels& shown, const Screen::Pixels& next) {
  static_assert(Screen::kWidth % 8 == 0);
  int top = -1;
  int bottom = -1;
  int left = Screen::kWidth;
  int right = -1;
  for (int y = 0; y < Screen::kHeight; ++y) {
    const auto row = static_cast<std::size_t>(y * Screen::kWidth);
    if (samePixels(shown, next, row, Screen::kWidth)) continue;
    if (top < 0) top = y;
    bottom = y;
    const uint8_t* a = shown.data() + y * Screen::kWidth;
    const uint8_t* b = next.data() + y * Screen::kWidth;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = Screen::kWidth - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

class PageMenu {
 public:
  PageMenu() {
    for (const port::Palette& palette : port::palettes()) {
      paletteNames_.emplace_back(palette.name);
      if (vexar_page_setting_is("palette", paletteNames_.back().c_str()) != 0) {
        palette_ = paletteNames_.back();
      }
    }
    if (palette_.empty()) palette_ = std::string(port::kDefaultPalette);
    rgb_ = port::findPalette(palette_).value_or(kPaletteRgb);
    volume_ = vexar_page_setting_number("volume", kVolumeMaximum);
    if (volume_ < 0 || volume_ > kVolumeMaximum || volume_ % 10 != 0) volume_ = kVolumeMaximum;
    mute_ = vexar_page_setting_flag("mute", 0) != 0;

    port::StandardMenuHooks hooks;
    hooks.palette = {paletteNames_,
                     {[this] { return palette_; },
                      [this](const std::string& name) {
                        palette_ = name;
                        rgb_ = port::findPalette(name).value_or(kPaletteRgb);
                        redrawAll_ = true;
                        keep();
                      }}};
    hooks.volume = {[this] { return volume_; },
                    [this](const int& percent) {
                      volume_ = percent;
                      keep();
                    }};
    hooks.mute = {[this] { return mute_; },
                  [this](const bool& on) {
                    mute_ = on;
                    keep();
                  }};
    port::addStandardPages(menu_, hooks);
    // The page has neither rebindable controls nor saves: their pages are left out.
    port::MenuPage& main = menu_.page(port::PortMenu::kMainPage);
    main.remove("Controls");
    main.remove("Save / Load / Rewind");
    keep();  // the sound output's gain as kept
  }

  bool isOpen() const { return menu_.isOpen(); }

  void toggle() {
    if (menu_.isOpen()) {
      menu_.close();
    } else {
      menu_.open();
      menu_.clearStatus();
    }
    redraw();
  }

  void key(port::MenuKey key) {
    if (const std::optional<port::MenuAction> action = port::menuActionForKey(key)) {
      menu_.act(*action);
    }
    redraw();
  }

  // The pixels that differ from those the canvas shows (all of them when the palette or the
  // menu changed) are converted and handed to the canvas as one rectangle.
  void present(const Screen::Pixels& pixels) {
    const PictureRect changed = redrawAll_ ? kWholePicture : changedRect(last_, pixels);
    // Only the rows of the rectangle can differ.
    const auto first = static_cast<std::ptrdiff_t>(changed.y * Screen::kWidth);
    const auto count = static_cast<std::ptrdiff_t>(changed.height * Screen::kWidth);
    std::copy(pixels.begin() + first, pixels.begin() + first + count, last_.begin() + first);
    show(changed);
  }

  const Screen::Pixels& shown() const { return last_; }

 private:
  void keep() { vexar_page_keep_settings(palette_.c_str(), volume_, mute_ ? 1 : 0); }

  // The game is held while the menu is open and presents nothing: the menu presents itself.
  void redraw() {
    port::OverlayContent content;
    content.menu = &menu_;
    port::drawPortOverlay(content, overlay_);
    show(kWholePicture);
  }

  void show(const PictureRect& rect) {
    redrawAll_ = false;
    convert(rect);
    presentPixels(rgba_.data(), rect);
  }

  void convert(const PictureRect& rect) {
    const auto plane = overlay_.pixels();
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const auto row = static_cast<std::size_t>(y * Screen::kWidth);
      for (std::size_t i = row + rect.x; i < row + rect.x + rect.width; ++i) {
        const uint8_t drawn = plane[i];
        const uint32_t rgb = rgb_[(drawn == port::Overlay::kClear ? last_[i] : drawn) & 3];
        rgba_[4 * i + 0] = static_cast<uint8_t>(rgb >> 16);
        rgba_[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
        rgba_[4 * i + 2] = static_cast<uint8_t>(rgb);
        rgba_[4 * i + 3] = 0xFF;
      }
    }
  }

  std::vector<std::string> paletteNames_;
  std::string palette_;
  port::PaletteRgb rgb_{};
  int volume_ = kVolumeMaximum;
  bool mute_ = false;
  port::PortMenu menu_;
  port::Overlay overlay_;
  // What the canvas shows: the game's pixels it was last given, and those pixels as its RGBA.
  Screen::Pixels last_{};
  std::array<uint8_t, Screen::kWidth * Screen::kHeight * 4> rgba_{};
  bool redrawAll_ = true;  // the canvas shows nothing yet, or another palette or menu
};

PageMenu& pageMenu() {
  static PageMenu menu;
  return menu;
}

}  // namespace

void presentPicture(const Screen::Pixels& pixels) { pageMenu().present(pixels); }

}  // namespace vexar::pc::web

using vexar::pc::web::pageMenu;

extern "C" {

// F1 or the menu button: opens the menu, or closes it. Returns whether it is open.
EMSCRIPTEN_KEEPALIVE int vexar_menu_toggle() {
  pageMenu().toggle();
  return pageMenu().isOpen() ? 1 : 0;
}

// The game's pixels (colour indices, 320 x 200, row by row) that the canvas was last given: the
// browser test compares them with the canvas, animations and all.
EMSCRIPTEN_KEEPALIVE const uint8_t* vexar_canvas_picture() { return pageMenu().shown().data(); }

// A key while the menu is open, as a port::MenuKey; returns whether the menu is still open
// (Resume and ESC on the main page close it).
EMSCRIPTEN_KEEPALIVE int vexar_menu_key(int key) {
  if (key >= 0 && key <= static_cast<int>(vexar::port::MenuKey::Other)) {
    pageMenu().key(static_cast<vexar::port::MenuKey>(key));
  }
  return pageMenu().isOpen() ? 1 : 0;
}

}  // extern "C"
