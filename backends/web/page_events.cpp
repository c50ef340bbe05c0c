// What the page calls in the game: its key and focus handlers (page/page.js),
// the browser test, which reads the game's clock, and the bench, which counts the game's sleeps.
// Each reaches the attached WebBackend.
#include <emscripten.h>

#include <optional>
#include <string>

#include "backends/web/web_backend.h"

using vexar::pc::web::WebBackend;

extern "C" {

// A key went down, typing one game key: `first` is its character, or 0 for a key without one,
// whose scan code is then `second` (-1 for a one-character key). `hostKey` tells the physical
// keys apart, for the typematic repeat.
EMSCRIPTEN_KEEPALIVE void vexar_key_down(int hostKey, int first, int second) {
  WebBackend* backend = WebBackend::active();
  // Only what the PC's keyboard could type: a character, or code 0 with a scan code.
  if (backend == nullptr || first < 0 || first > 0x7E || second > 0xFF) return;
  if ((first == 0) != (second >= 0)) return;
  std::string text(1, static_cast<char>(first));
  if (second >= 0) text.push_back(static_cast<char>(second));
  if (const std::optional<vexar::pc::PcKey> key = vexar::pc::PcKey::fromText(text)) {
    backend->keyDown(vexar::port::PhysicalKey{hostKey}, *key);
  }
}

EMSCRIPTEN_KEEPALIVE void vexar_key_up(int hostKey) {
  if (WebBackend* backend = WebBackend::active()) backend->keyUp(vexar::port::PhysicalKey{hostKey});
}

// The page lost the keyboard's focus: every key counts as up.
EMSCRIPTEN_KEEPALIVE void vexar_release_keys() {
  if (WebBackend* backend = WebBackend::active()) backend->releaseKeys();
}

// F5 (0), F9 (1) or F8 (2) went down (1) or up (0).
EMSCRIPTEN_KEEPALIVE void vexar_session_key(int key, int down) {
  using vexar::session::SessionKey;
  constexpr SessionKey kKeys[] = {SessionKey::QuickSave, SessionKey::QuickLoad, SessionKey::Rewind};
  if (key < 0 || key > 2) return;
  if (WebBackend* backend = WebBackend::active()) backend->sessionKey(kKeys[key], down != 0);
}

EMSCRIPTEN_KEEPALIVE void vexar_quit() {
  if (WebBackend* backend = WebBackend::active()) backend->quit();
}

// Game time in milliseconds, and the stalls the pacing gave up catching up on.
EMSCRIPTEN_KEEPALIVE double vexar_game_time_ms() {
  WebBackend* backend = WebBackend::active();
  return backend == nullptr ? 0.0 : static_cast<double>(backend->gameTime_ns()) * 1e-6;
}

EMSCRIPTEN_KEEPALIVE double vexar_rebases() {
  WebBackend* backend = WebBackend::active();
  return backend == nullptr ? 0.0 : static_cast<double>(backend->rebases());
}

// The game's sleeps so far (each gives the page its thread until a browser timer wakes it):
// bench/web_cpu.mjs counts them.
EMSCRIPTEN_KEEPALIVE double vexar_sleeps() {
  WebBackend* backend = WebBackend::active();
  return backend == nullptr ? 0.0 : static_cast<double>(backend->sleeps());
}

}  // extern "C"
