// The page's keyboard: the page hands over each KeyboardEvent raw (its key, code and
// modifiers) and port/input decides what it is (browser_keys.h): a port key, a game key with
// the player's bindings where the game is, or the browser's. The game keys are typed here, each
// physical key told apart by its code for the typematic repeat.
#include <emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/web/page_hooks.h"
#include "backends/web/page_menu.h"
#include "backends/web/web_backend.h"
#include "game/flow/game.h"
#include "port/input/browser_keys.h"
#include "port/input/control_context.h"

namespace vexar::pc::web {

namespace {

using port::input::BrowserKeyEvent;

// The modifiers as the page counts them.
enum KeyFlags : int {
  kCtrl = 1,
  kAlt = 2,
  kMeta = 4,
  kAltGraph = 8,
  kShift = 16,
};

BrowserKeyEvent eventOf(const char* key, const char* code, int flags) {
  BrowserKeyEvent event;
  event.key = key == nullptr ? "" : key;
  event.code = code == nullptr ? "" : code;
  event.ctrl = (flags & kCtrl) != 0;
  event.alt = (flags & kAlt) != 0;
  event.meta = (flags & kMeta) != 0;
  event.altGraph = (flags & kAltGraph) != 0;
  event.shift = (flags & kShift) != 0;
  return event;
}

port::input::ControlContext pageContext() {
  const Game* game = currentPageGame();
  return game == nullptr ? port::input::ControlContext::Menu
                         : port::input::contextOf(game->scene);
}

port::input::BrowserKey translated(const BrowserKeyEvent& event) {
  return port::input::translateBrowserKey(event, pageControls(), pageContext());
}

// Small numbers for the physical keys, by code (by key where the browser gives no code), for
// the typematic repeat; the touch buttons and the pads number theirs from 1000 and 2000.
port::PhysicalKey physicalKeyOf(const BrowserKeyEvent& event) {
  static std::vector<std::string> seen;
  const std::string_view name = event.code.empty() ? event.key : event.code;
  std::size_t number = 0;
  while (number < seen.size() && seen[number] != name) ++number;
  if (number == seen.size()) seen.emplace_back(name);
  return port::PhysicalKey{static_cast<int>(number) + 1};
}

// A JSON string: a game key's text may be code 0 and a scan code.
void appendJson(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || c == '"' || c == '\\') {
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

}  // namespace vexar::pc::web

using namespace vexar::pc::web;

extern "C" {

// What a key is, as JSON: {"port":"fullscreen"} (or pause, menu, F5, F9, F8, screenshot),
// {"game":"\r"} with the game key it types, {"character":true} for a character the game does
// not take (it still starts the game), or {} for the browser's. The text lives until the next
// call.
EMSCRIPTEN_KEEPALIVE const char* vexar_translate_key(const char* key, const char* code, int flags) {
  static std::string answer;
  const vexar::port::input::BrowserKey what = translated(eventOf(key, code, flags));
  answer = "{";
  if (what.port != vexar::port::input::BrowserPortKey::None) {
    answer += "\"port\":";
    appendJson(answer, std::string(vexar::port::input::browserPortKeyName(what.port)));
  } else if (what.game) {
    answer += "\"game\":";
    appendJson(answer, what.game->text());
  } else if (what.character) {
    answer += "\"character\":true";
  }
  answer += '}';
  return answer.c_str();
}

// A key went down (1) or up (0) in a running game: the game key it types goes down, or the
// physical key goes up. Returns whether a game key went down.
EMSCRIPTEN_KEEPALIVE int vexar_type_key(const char* key, const char* code, int flags, int down) {
  WebBackend* backend = WebBackend::active();
  if (backend == nullptr) return 0;
  const BrowserKeyEvent event = eventOf(key, code, flags);
  if (down == 0) {
    backend->keyUp(physicalKeyOf(event));
    return 0;
  }
  const vexar::port::input::BrowserKey what = translated(event);
  if (!what.game) return 0;
  backend->keyDown(physicalKeyOf(event), *what.game);
  return 1;
}

// The port's keys of a running game (F5, F9, F8 held, F12, F6, F7), `down` 1 for a key going
// down, 2 for the browser's repeat of it, 0 for a key going up. Returns 0 for any other key, 1
// for one the game took (the page keeps it from the browser), 2 for one of these while no game
// runs: the browser's then (F5 reloads before and after a game).
EMSCRIPTEN_KEEPALIVE int vexar_port_key(const char* key, const char* code, int flags, int down) {
  using vexar::port::input::BrowserPortKey;
  using vexar::session::SessionKey;
  const BrowserPortKey port = translated(eventOf(key, code, flags)).port;
  std::optional<SessionKey> session;
  if (port == BrowserPortKey::QuickSave) session = SessionKey::QuickSave;
  if (port == BrowserPortKey::QuickLoad) session = SessionKey::QuickLoad;
  if (port == BrowserPortKey::Rewind) session = SessionKey::Rewind;
  const bool other = port == BrowserPortKey::Screenshot || port == BrowserPortKey::SlowMotion ||
                     port == BrowserPortKey::FrameAdvance;
  if (!session && !other) return 0;
  WebBackend* backend = WebBackend::active();
  if (backend == nullptr || currentPageGame() == nullptr) return 2;
  if (session && down != 2) backend->sessionKey(*session, down == 1);
  if (down != 1) return 1;  // the repeat is made in game time; the others act going down
  if (port == BrowserPortKey::Screenshot) pageScreenshot();
  if (port == BrowserPortKey::SlowMotion) stepPageGameSpeed();
  if (port == BrowserPortKey::FrameAdvance) backend->advanceFrame();
  return 1;
}

// A key went down while the port menu is open: the menu's or its Controls page's. Returns 1
// when the key was the menu's (the page keeps it from the browser), plus 2 while the menu is
// still open.
EMSCRIPTEN_KEEPALIVE int vexar_menu_key(const char* key, const char* code, int flags) {
  const int taken = keyOnPageMenu(eventOf(key, code, flags)) ? 1 : 0;
  return taken | (pageMenuOpen() ? 2 : 0);
}

}  // extern "C"
