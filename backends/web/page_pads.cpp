// Gamepads in the page: the page reads the Gamepad API and hands over raw buttons (the standard
// mapping's numbers) and the left stick's axes; what they type is port/input's decision, as in
// the window: the PC key of a button where the game is (padGameKey, with the [controls] pad
// bindings), the stick as a second D-pad with its dead zone (Stick), the pad in the port menu
// (padMenuAction), Start the port's own.
#include <emscripten.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "backends/web/page_hooks.h"
#include "backends/web/page_menu.h"
#include "backends/web/web_backend.h"
#include "game/flow/game.h"
#include "port/input/bindings.h"
#include "port/input/control_context.h"
#include "port/input/game_controls.h"
#include "port/input/host_keys.h"
#include "port/input/menu_controls.h"
#include "port/input/pad_buttons.h"
#include "port/input/stick.h"
#include "port/realtime/typematic.h"

namespace vexar::pc::web {

namespace {

using port::input::PadButton;

constexpr int kPads = 4;
constexpr int kFirstHostKey = 2000;
constexpr int kHostKeysPerPad = 32;

// The Gamepad API's standard mapping, by button number.
constexpr std::array<PadButton, 17> kStandard = {PadButton::A,
                                                 PadButton::B,
                                                 PadButton::X,
                                                 PadButton::Y,
                                                 PadButton::LeftShoulder,
                                                 PadButton::RightShoulder,
                                                 PadButton::LeftTrigger,
                                                 PadButton::RightTrigger,
                                                 PadButton::Back,
                                                 PadButton::Start,
                                                 PadButton::LeftStick,
                                                 PadButton::RightStick,
                                                 PadButton::DPadUp,
                                                 PadButton::DPadDown,
                                                 PadButton::DPadLeft,
                                                 PadButton::DPadRight,
                                                 PadButton::Guide};

std::optional<PadButton> buttonOf(int number) {
  if (number < 0 || number >= static_cast<int>(kStandard.size())) return std::nullopt;
  return kStandard[static_cast<std::size_t>(number)];
}

int standardNumberOf(PadButton button) {
  for (std::size_t i = 0; i < kStandard.size(); ++i) {
    if (kStandard[i] == button) return static_cast<int>(i);
  }
  return -1;
}

port::PhysicalKey hostKey(int pad, int number) {
  return port::PhysicalKey{kFirstHostKey + pad * kHostKeysPerPad + number};
}

std::array<std::optional<port::input::Stick>, kPads> sticks;
std::array<std::string, kPads> names;  // the pads connected, as the browser names them

}  // namespace

std::vector<std::string> pageGamepadNames() {
  std::vector<std::string> connected;
  for (const std::string& name : names) {
    if (!name.empty()) connected.push_back(name);
  }
  return connected;
}

namespace {

}  // namespace

}  // namespace vexar::pc::web

using namespace vexar::pc::web;

extern "C" {

// The pad `pad` came, as the browser names it ("" when it is gone).
EMSCRIPTEN_KEEPALIVE void vexar_pad_named(int pad, const char* name) {
  if (pad < 0 || pad >= kPads) return;
  // The browser's id may be long ("Xbox 360 Controller (XInput STANDARD GAMEPAD)"): its first
  // words, as many as the Controls page's line holds.
  std::string shown = name == nullptr ? "" : name;
  if (const std::size_t cut = shown.find(" ("); cut != std::string::npos) shown.resize(cut);
  names[static_cast<std::size_t>(pad)] = shown.substr(0, 24);
  pagePadsChanged();
}

// A button while the port menu is open: port/input's action for it. Returns whether the menu
// is still open.
EMSCRIPTEN_KEEPALIVE int vexar_pad_menu(int number) {
  const std::optional<PadButton> button = buttonOf(number);
  if (!button) return 1;
  if (buttonOnPageMenu(*button)) return pageMenuOpen() ? 1 : 0;
  const std::optional<vexar::port::MenuAction> action = vexar::port::input::padMenuAction(*button);
  return action ? (actOnPageMenu(*action) ? 1 : 0) : 1;
}

// Whether the button is the one that opens the port menu (Start).
EMSCRIPTEN_KEEPALIVE int vexar_pad_opens_menu(int number) {
  return buttonOf(number) == PadButton::Start ? 1 : 0;
}

// A button went down in a game: its PC key where the game is, if any, goes down. Returns
// whether it typed one.
EMSCRIPTEN_KEEPALIVE int vexar_pad_down(int pad, int number) {
  const std::optional<PadButton> button = buttonOf(number);
  WebBackend* backend = WebBackend::active();
  const vexar::Game* game = currentPageGame();
  if (!button || backend == nullptr || game == nullptr || pad < 0 || pad >= kPads) return 0;
  const std::optional<vexar::pc::PcKey> key = vexar::port::input::padGameKey(
      pageControls(), *button, vexar::port::input::contextOf(game->scene));
  if (!key) return 0;
  backend->keyDown(hostKey(pad, number), *key);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void vexar_pad_up(int pad, int number) {
  if (WebBackend* backend = WebBackend::active()) backend->keyUp(hostKey(pad, number));
}

// The left stick at (x, y), each -32768 ... 32767: the D-pad button it holds now, as the
// standard number pressed (+1, low byte) and released (+1, next byte), 0 for none.
EMSCRIPTEN_KEEPALIVE int vexar_pad_stick(int pad, int x, int y) {
  if (pad < 0 || pad >= kPads) return 0;
  std::optional<vexar::port::input::Stick>& stick = sticks[static_cast<std::size_t>(pad)];
  const int deadZone = pageControls().deadZone_percent;
  if (!stick) stick.emplace(deadZone);
  stick->setDeadZone(deadZone);
  const std::optional<PadButton> before = stick->held();
  if (!stick->move(x, y)) return 0;
  const std::optional<PadButton> after = stick->held();
  const int pressed = after ? standardNumberOf(*after) + 1 : 0;
  const int released = before ? standardNumberOf(*before) + 1 : 0;
  return pressed | (released << 8);
}

}  // extern "C"
