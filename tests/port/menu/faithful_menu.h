#pragma once

// The port menu with every standard entry, bound to settings as a player with faithful
// settings has them: for the menu's tests and for tools/menu_pictures.cpp.

#include <string>

#include "port/menu/port_menu.h"
#include "port/menu/standard_pages.h"

namespace vexar::port {

struct FaithfulMenu {
  FaithfulMenu() {
    StandardMenuHooks hooks;
    hooks.quit = [] {};
    hooks.fullscreen = bind(fullscreen);
    hooks.scaling = {{"sharp", "integer", "square", "smooth"}, bind(scaling)};
    hooks.windowScale = bind(windowScale);
    hooks.palette = {{"cga1", "cga1-bright", "cga0", "amber"}, bind(palette)};
    hooks.scanlines = bind(scanlines);
    hooks.volume = bind(volume);
    hooks.mute = bind(mute);
    hooks.voice = {{"clean", "speaker", "raw"}, bind(voice)};
    addStandardPages(menu, hooks);
  }

  template <typename T>
  static Binding<T> bind(T& value) {
    return {[&value] { return value; }, [&value](const T& next) { value = next; }};
  }

  void openDisplayPage() {
    menu.open();
    menu.act(MenuAction::Down);
    menu.act(MenuAction::Choose);
  }

  bool fullscreen = false;
  std::string scaling = "sharp";
  int windowScale = 3;
  std::string palette = "cga1";
  bool scanlines = false;
  int volume = 100;
  bool mute = false;
  std::string voice = "clean";
  PortMenu menu;
};

}  // namespace vexar::port
