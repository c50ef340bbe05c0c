// The port menu drawn over a grey test picture into PNG files, to look at after a change of its
// layout or drawing (the tests read the same overlays back cell by cell):
//
//   build/test/tools/vexar_menu_pictures FOLDER
//
// writes menu-main.png (with a status line), menu-display.png (the amber palette chosen),
// menu-keys.png and paused-and-message.png into FOLDER, three times enlarged.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/pc/screen.h"
#include "port/menu/menu_drawing.h"
#include "port/menu/timed_message.h"
#include "tests/port/menu/faithful_menu.h"

namespace {

using vexar::port::Overlay;

// The overlay over two greys in 16-pixel squares, in the game's colours, three times enlarged,
// as an RGB PNG. False when the file cannot be written.
bool writePicture(const Overlay& overlay, const std::filesystem::path& path) {
  constexpr int kScale = 3;
  FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, Overlay::kWidth * kScale, Overlay::kHeight * kScale, 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(Overlay::kWidth * kScale * 3));
  for (int y = 0; y < Overlay::kHeight * kScale; ++y) {
    for (int x = 0; x < Overlay::kWidth * kScale; ++x) {
      const int px = x / kScale;
      const int py = y / kScale;
      const uint8_t p = overlay.pixel(px, py);
      uint32_t rgb = ((px / 16 + py / 16) % 2 == 0) ? 0x707070 : 0x909090;
      if (p != Overlay::kClear) rgb = vexar::pc::kPaletteRgb[p];
      const auto at = static_cast<std::size_t>(x * 3);
      row[at] = static_cast<png_byte>(rgb >> 16);
      row[at + 1] = static_cast<png_byte>(rgb >> 8);
      row[at + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vexar::port;
  if (argc != 2) {
    std::cerr << "usage: vexar_menu_pictures FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  int status = 0;
  const auto write = [&](const Overlay& overlay, const char* name) {
    if (writePicture(overlay, folder / name)) {
      std::cout << (folder / name).string() << "\n";
    } else {
      std::cerr << "vexar_menu_pictures: cannot write " << (folder / name).string() << "\n";
      status = 1;
    }
  };

  FaithfulMenu faithful;
  PortMenu& menu = faithful.menu;
  menu.open();
  menu.setStatus("Settings cannot be saved until vexar.toml:3 is fixed.");
  Overlay main;
  drawMenu(menu, main);
  write(main, "menu-main.png");

  menu.clearStatus();
  menu.act(MenuAction::Down);
  menu.act(MenuAction::Choose);
  for (int i = 0; i < 3; ++i) menu.act(MenuAction::Down);
  faithful.palette = "amber";
  Overlay display;
  drawMenu(menu, display);
  write(display, "menu-display.png");

  menu.act(MenuAction::Back);
  for (int i = 0; i < 4; ++i) menu.act(MenuAction::Down);
  menu.act(MenuAction::Choose);
  Overlay keys;
  drawMenu(menu, keys);
  write(keys, "menu-keys.png");

  Overlay paused;
  drawPaused(paused);
  TimedMessage message;
  message.show("/home/player/Pictures/VEXAR/vexar-20250101-120000.png", 0);
  drawTimedMessage(message, 0, paused);
  write(paused, "paused-and-message.png");
  return status;
}
