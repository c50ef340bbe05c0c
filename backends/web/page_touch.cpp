// The touch buttons (index.html's .pad): the page hands over which button a finger pressed or
// lifted, by its name (its data-key), and what that types is decided here: the PC key in a game
// (the walk keys O and P, the step keys Q and W, the cursor keys as code 0 + scan code), the
// menu's key while the port menu is open (up and down move, the walk and step buttons change a
// value, Enter and SPACE choose, Esc goes back).
#include <emscripten.h>

#include <optional>
#include <string_view>

#include "backends/web/page_menu.h"
#include "backends/web/web_backend.h"
#include "game/pc/keyboard.h"
#include "port/menu/menu_action.h"

namespace vexar::pc::web {

namespace {

struct TouchButton {
  std::string_view name;
  PcKey key;
  port::MenuKey menuKey;
};

constexpr TouchButton kButtons[] = {
    {"up", keys::kCursorUp, port::MenuKey::Up},
    {"down", keys::kCursorDown, port::MenuKey::Down},
    {"walk-left", PcKey{"o"}, port::MenuKey::Left},
    {"walk-right", PcKey{"p"}, port::MenuKey::Right},
    {"step-left", PcKey{"q"}, port::MenuKey::Left},
    {"step-right", PcKey{"w"}, port::MenuKey::Right},
    {"space", keys::kSpace, port::MenuKey::Space},
    {"enter", keys::kEnter, port::MenuKey::Enter},
    {"escape", keys::kEscape, port::MenuKey::Escape},
};

const TouchButton* buttonNamed(const char* name) {
  const std::string_view wanted = name == nullptr ? "" : name;
  for (const TouchButton& button : kButtons) {
    if (button.name == wanted) return &button;
  }
  return nullptr;
}

}  // namespace

}  // namespace vexar::pc::web

using namespace vexar::pc::web;

extern "C" {

// A finger went down on the button `name` in a game: its key goes down, told apart by
// `hostKey` (from 1000) for the repeat. Returns whether a key went down.
EMSCRIPTEN_KEEPALIVE int vexar_touch_down(const char* name, int hostKey) {
  WebBackend* backend = WebBackend::active();
  const TouchButton* button = buttonNamed(name);
  if (backend == nullptr || button == nullptr) return 0;
  backend->keyDown(vexar::port::PhysicalKey{hostKey}, button->key);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void vexar_touch_up(int hostKey) {
  if (WebBackend* backend = WebBackend::active()) backend->keyUp(vexar::port::PhysicalKey{hostKey});
}

// The button `name` pressed while the port menu is open: the menu's key. Returns whether the
// menu is still open.
EMSCRIPTEN_KEEPALIVE int vexar_touch_menu(const char* name) {
  if (const TouchButton* button = buttonNamed(name)) {
    if (const std::optional<vexar::port::MenuAction> action =
            vexar::port::menuActionForKey(button->menuKey)) {
      actOnPageMenu(*action);
    }
  }
  return pageMenuOpen() ? 1 : 0;
}

}  // extern "C"
