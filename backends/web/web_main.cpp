// vexar in a browser page: the game on the web backend. The page (page/page.js) calls main()
// once the player has clicked or pressed a key, so that its sound may start. ESC in the game's
// menu ends the game as on the PC; the page then thanks the player, and its "Play again" starts
// the program afresh, as typing its name at the prompt again would: a new PC, a new game, the
// credits first.
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/web/page.h"
#include "backends/web/page_hooks.h"
#include "backends/web/page_menu.h"
#include "backends/web/page_practice.h"
#include "backends/web/page_scores.h"
#include "backends/web/page_session.h"
#include "backends/web/page_share.h"
#include "backends/web/web_backend.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"
#include "port/session/session.h"

namespace {

// One run of the program, from the credits to ESC in the menu.
vexar::pc::RunEnd runOnce() {
  using namespace vexar;
  auto pc = std::make_unique<pc::Pc>();
  auto game = std::make_unique<Game>(*pc);
  // The state at the first checkpoint of each game time is kept, as in the window.
  session::SessionOptions options;
  options.keepFirstAtTime = true;
  session::Session session(*game, options);
  pc::web::PageSession pageSession(session);
  // The verified scores and practice, as in the window (port/play), at every checkpoint.
  pc::web::PageScores scores(session);
  pc::web::PagePractice practice(session, pc::web::pagePortMenu());
  pc::web::WebBackend backend;
  backend.setSessionControls(&pageSession.controls());
  backend.setEveryCheckpoint([&] {
    practice.checkpoint();
    scores.checkpoint(backend);
  });
  backend.attach(*pc);
  session.setListener(&backend);
  pc::web::applyPageHold(backend);
  pc::web::setPageGame(game.get());
  pc::web::setPageSession(&pageSession);
  pc::web::setSharedRun(game.get(), &session);
  const pc::RunEnd end = pc::runToEnd([&] {
    session.run();
    backend.finish();
  });
  if (end.how != pc::RunEnd::How::InternalError) {
    pc::web::runEnded(*game, session, end.how == pc::RunEnd::How::GameEnded);
  }
  pc::web::setSharedRun(nullptr, nullptr);
  pc::web::setPageSession(nullptr);
  pc::web::setPageGame(nullptr);
  pc->clock.setListener(nullptr);
  return end;
}

// A shared run watched at 1x or 4x: the capsule's keys played on a new PC by the script runner,
// in front of the page's backend, as the window's --replay plays them; the player's keys are
// not typed. The run's closing lines are checked at its end (the verdict was said before).
vexar::pc::RunEnd watchOnce(const vexar::pc::web::WatchedRun& run) {
  using namespace vexar;
  std::vector<script::ScriptError> errors;
  const script::Script replay = script::parseScript(run.text, run.name, errors);
  // (A capsule that does not parse was said so by its verdict: nothing to watch.)
  if (!errors.empty()) return pc::RunEnd{pc::RunEnd::How::Stopped, pc::StopReason::CheckFailed, {}};
  auto pc = std::make_unique<pc::Pc>();
  auto game = std::make_unique<Game>(*pc);
  session::Session session(*game, session::SessionOptions{.keepImages = false});
  pc::web::WebBackend backend;
  backend.watchRun(run.speed);
  // The timer and the ghost serve a watched run too: they only look at the game.
  pc::web::PagePractice practice(session, pc::web::pagePortMenu());
  backend.setEveryCheckpoint([&] { practice.checkpoint(); });
  pc::web::applyPageHold(backend);
  pc::web::setPageGame(game.get());
  std::ostringstream notes;
  const pc::RunEnd end = script::playInWindow(*game, backend, &replay, session, nullptr, notes);
  if (!notes.str().empty()) std::fprintf(stderr, "vexar: %s", notes.str().c_str());
  pc::web::setPageGame(nullptr);
  pc->clock.setListener(nullptr);
  return end;
}

}  // namespace

int main() {
  using namespace vexar::pc;
  for (;;) {
    const std::optional<web::WatchedRun> watched = web::takeWatchedRun();
    const RunEnd end = watched ? watchOnce(*watched) : runOnce();
    if (end.how == RunEnd::How::InternalError) {
      std::fprintf(stderr, "vexar: internal error: %s\n", end.error.c_str());
      web::showEnd("VEXAR stopped: internal error: " + end.error);
      return 3;
    }
    web::showThanks();
    web::waitForPlayAgain();
  }
}
