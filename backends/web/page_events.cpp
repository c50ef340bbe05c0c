// What the page calls in the game: its focus and session keys' handlers (page/page.js),
// the browser test, which reads the game's clock, and the bench, which counts the game's sleeps.
// Each reaches the attached WebBackend.
#include <emscripten.h>

#include "backends/web/web_backend.h"

using vexar::pc::web::WebBackend;

extern "C" {

// The page lost the keyboard's focus: every key counts as up.
EMSCRIPTEN_KEEPALIVE void vexar_release_keys() {
  if (WebBackend* backend = WebBackend::active()) backend->releaseKeys();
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
