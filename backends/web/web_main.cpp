// vexar in a browser page: the game on the web backend. The page (browser/page.js) calls main()
// once the player has clicked or pressed a key, so that its sound may start.
#include <cstdio>
#include <string>

#include "backends/web/page.h"
#include "backends/web/web_backend.h"
#include "game/pc/machine.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"

int main() {
  using namespace vexar;
  platform::Machine machine;
  Game game(machine);
  platform::web::WebBackend backend;
  backend.attach(machine);
  const platform::RunEnd end = platform::runToEnd([&] {
    runGame(game);
    backend.finish();
  });
  machine.clock.setListener(nullptr);
  if (end.how == platform::RunEnd::How::InternalError) {
    std::fprintf(stderr, "vexar: internal error: %s\n", end.error.c_str());
    platform::web::showEnd("VEXAR stopped: internal error: " + end.error);
    return 3;
  }
  platform::web::showEnd("VEXAR has ended. Reload the page to play again.");
  return 0;
}
