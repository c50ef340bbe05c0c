// vexar in a browser page: the game on the web backend. The page (page/page.js) calls main()
// once the player has clicked or pressed a key, so that its sound may start. ESC in the game's
// menu ends the game as on the PC; the page then thanks the player, and its "Play again" starts
// the program afresh, as typing its name at the prompt again would: a new PC, a new game, the
// credits first.
#include <cstdio>
#include <memory>
#include <string>

#include "backends/web/page.h"
#include "backends/web/page_hooks.h"
#include "backends/web/web_backend.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"

namespace {

// One run of the program, from the credits to ESC in the menu.
vexar::pc::RunEnd runOnce() {
  using namespace vexar;
  auto pc = std::make_unique<pc::Pc>();
  auto game = std::make_unique<Game>(*pc);
  pc::web::WebBackend backend;
  backend.attach(*pc);
  pc::web::applyPageHold(backend);
  pc::web::setPageGame(game.get());
  const pc::RunEnd end = pc::runToEnd([&] {
    runGame(*game);
    backend.finish();
  });
  pc::web::setPageGame(nullptr);
  pc->clock.setListener(nullptr);
  return end;
}

}  // namespace

int main() {
  using namespace vexar::pc;
  for (;;) {
    const RunEnd end = runOnce();
    if (end.how == RunEnd::How::InternalError) {
      std::fprintf(stderr, "vexar: internal error: %s\n", end.error.c_str());
      web::showEnd("VEXAR stopped: internal error: " + end.error);
      return 3;
    }
    web::showThanks();
    web::waitForPlayAgain();
  }
}
