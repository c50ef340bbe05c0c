// The page's hooks into the game beyond the keys: the scene, the hold, the end and another game
// (see page_hooks.h). The KEEPALIVE functions are called by backends/web/page/page.js.
#include "backends/web/page_hooks.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "backends/web/web_backend.h"
#include "game/flow/game.h"
#include "game/flow/state_fields.h"

namespace vexar::pc::web {

namespace {

const Game* pageGame = nullptr;
int pageHold = 0;
bool playAgainWanted = false;
std::string sceneText;
std::string stateText;

// A JSON string: the key text of lastKey may hold control characters (ESC, code 0).
void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || c == '"' || c == '\\' || code > 0x7E) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

void setPageGame(const Game* game) { pageGame = game; }

const Game* currentPageGame() { return pageGame; }

void applyPageHold(WebBackend& backend) { backend.setPageHold(pageHold); }

// clang-format off
EM_JS(void, vexar_page_game_ended, (), { VexarPage.gameEnded(); });
// clang-format on

void showThanks() {
  playAgainWanted = false;
  vexar_page_game_ended();
}

void waitForPlayAgain() {
  // The page's button sets the wish; four looks a second cost nothing and answer at once to
  // the eye.
  while (!playAgainWanted) emscripten_sleep(250);
  playAgainWanted = false;
}

}  // namespace vexar::pc::web

using namespace vexar::pc::web;

extern "C" {

// The scene as scripts name it (credits, menu, gameInfo, sector1, ..., gameOver, ending), or ""
// between two games. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* vexar_scene() {
  sceneText = pageGame == nullptr
                  ? std::string()
                  : std::string(vexar::sceneName(pageGame->scene, pageGame->state.sector));
  return sceneText.c_str();
}

// Every field of the game state record by its name, as a JSON object ("{}" between two games):
// for the browser test and the player's curiosity, as the headless runner's `dump` shows it.
EMSCRIPTEN_KEEPALIVE const char* vexar_state_json() {
  stateText = "{";
  if (pageGame != nullptr) {
    for (const vexar::StateField& field : vexar::stateFields()) {
      if (stateText.size() > 1) stateText += ',';
      appendJsonString(stateText, std::string(field.name));
      stateText += ':';
      if (field.isText()) {
        appendJsonString(stateText, field.text(pageGame->state));
      } else {
        stateText += std::to_string(field.number(pageGame->state));
      }
    }
    stateText += ",\"frame\":" + std::to_string(pageGame->frame);
  }
  stateText += '}';
  return stateText.c_str();
}

// What holds the game, as the page sees it: 0 nothing, else PageHold's bits (1 paused, 2 the
// port menu, 4 hidden). The game stands still inside its checkpoint, its clock and its sound
// too, while anything holds it.
EMSCRIPTEN_KEEPALIVE void vexar_set_page_hold(int hold) {
  pageHold = hold & (vexar::pc::web::kPagePaused | vexar::pc::web::kPageMenu |
                     vexar::pc::web::kPageHidden);
  if (WebBackend* backend = WebBackend::active()) backend->setPageHold(pageHold);
}

// The player asked for another game (the page's "Play again").
EMSCRIPTEN_KEEPALIVE void vexar_play_again() { playAgainWanted = true; }

}  // extern "C"
