// vexar in a browser page: the game on the web backend. The page (browser/page.js) calls main()
// once the player has clicked or pressed a key, so that its sound may start.
#include <cstdio>
#include <string>

#include "game/pc/machine.h"
#include "game/pc/platform_error.h"
#include "backends/web/page.h"
#include "backends/web/web_backend.h"
#include "game/whole_game.h"

int main() {
  using namespace vexar;
  platform::Machine machine;
  Game game(machine);
  platform::web::WebBackend backend;
  backend.attach(machine);
  try {
    runGame(game);
    backend.finish();
    machine.clock.setListener(nullptr);
    platform::web::showEnd("VEXAR has ended. Reload the page to play again.");
    return 0;
  } catch (const platform::PlatformError& error) {
    std::fprintf(stderr, "vexar: internal error: %s\n", error.what());
    platform::web::showEnd(std::string("VEXAR stopped: internal error: ") + error.what());
  } catch (const platform::RunStopped& stopped) {
    machine.clock.setListener(nullptr);
    platform::web::showEnd("VEXAR has ended. Reload the page to play again.");
    return stopped.exitCode;
  }
  machine.clock.setListener(nullptr);
  return 3;
}
