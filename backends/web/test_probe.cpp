// What the browser test that plays a whole game by touch asks of the game: how often it has read
// the PC's keyboard, how many keys wait in its buffer, and a stand in the checkpoint of one read
// (the game stands still there, before the read takes a key, and the page's events are taken
// meanwhile). So each key of a route, tapped on the touch buttons, goes in just before the read
// that takes it, where the route's script types it, however busy the machine is.
#include <emscripten.h>

#include <cstdint>

#include "backends/web/web_backend.h"

using vexar::pc::web::WebBackend;

extern "C" {

EMSCRIPTEN_KEEPALIVE double vexar_keyboard_reads() {
  WebBackend* backend = WebBackend::active();
  return backend == nullptr ? -1.0 : static_cast<double>(backend->keyboardReads());
}

EMSCRIPTEN_KEEPALIVE int vexar_keys_waiting() {
  WebBackend* backend = WebBackend::active();
  return backend == nullptr ? -1 : static_cast<int>(backend->keysWaiting());
}

// The game stands in read `read`'s checkpoint once it gets there (0: nowhere; a new read lets
// the game go on from the stand it is in).
EMSCRIPTEN_KEEPALIVE void vexar_stand_at_read(double read) {
  if (WebBackend* backend = WebBackend::active()) {
    backend->standAt(read > 0 ? static_cast<uint64_t>(read) : 0);
  }
}

EMSCRIPTEN_KEEPALIVE int vexar_standing() {
  WebBackend* backend = WebBackend::active();
  return backend != nullptr && backend->standing() ? 1 : 0;
}

}  // extern "C"
