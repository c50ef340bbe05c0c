// The page's hooks into the game beyond the keys: the scene, the hold, the end and another game
// (see page_hooks.h). The KEEPALIVE functions are called by backends/web/page/page.js.
#include "backends/web/page_hooks.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "backends/web/page_menu.h"
#include "backends/web/page_share.h"
#include "backends/web/web_backend.h"
#include "game/flow/game.h"
#include "game/flow/state_fields.h"

namespace vexar::pc::web {

namespace {

const Game* pageGame = nullptr;
port::HoldState hold;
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

void applyPageHold(WebBackend& backend) { backend.setPageHold(hold); }

// clang-format off
EM_JS(void, vexar_page_game_ended, (), { VexarPage.gameEnded(); });
// What holds the game, for the page to show: its reason ('' for nothing, pause, away, pad,
// portmenu), the veil's title and line ("" for no veil) and the tab's title.
EM_JS(void, vexar_page_hold_shown, (const char* reason, const char* veil, const char* line,
                                    const char* title), {
  VexarPage.holdShown(UTF8ToString(reason), UTF8ToString(veil), UTF8ToString(line),
                      UTF8ToString(title));
});
// clang-format on

namespace {

bool touchPage = false;  // the page shows its touch buttons: the veil says "tap"

const char* reasonOf(const port::HoldState& state) {
  if (state.menuOpen) return "portmenu";
  switch (state.pause) {
    case port::Pause::None:
      return "";
    case port::Pause::Player:
      return "pause";
    case port::Pause::Away:
      return "away";
    case port::Pause::PadGone:
    case port::Pause::PadBack:
      return "pad";
  }
  return "";
}

void showHold() {
  const bool paused = port::showsPaused(hold) && !hold.menuOpen;
  std::string line = touchPage ? "Tap to go on" : "Press a key or click to go on";
  if (port::waitsForPad(hold)) line = "The gamepad is gone. " + line;
  vexar_page_hold_shown(reasonOf(hold), paused ? "Paused" : "", paused ? line.c_str() : "",
                        paused ? "VEXAR (paused)" : "VEXAR");
}

}  // namespace

void pageHoldEvent(const port::HoldEvent& event) {
  if (pageGame == nullptr) return;  // nothing to hold between two games
  const port::HoldState before = hold;
  hold = port::nextHold(hold, event);
  if (hold == before) return;
  WebBackend* backend = WebBackend::active();
  if (backend != nullptr) {
    // Held, the keys down are up: none repeats into the hold, nor after it.
    if (port::clockStands(hold) && !port::clockStands(before)) backend->releaseKeys();
    backend->setPageHold(hold);
  }
  showHold();
}

const port::HoldState& pageHold() { return hold; }

void showThanks() {
  playAgainWanted = false;
  closePageMenu();
  port::HoldState after;  // nothing holds a game that ended; the page may still be hidden
  after.hidden = hold.hidden;
  hold = after;
  showHold();
  vexar_page_game_ended();
  showWatchedVerdict();  // a watched run's end: its verdict again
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

// What happened to the page, for its hold on the game: 0 the Pause key or button, 1 the
// player's gesture (a key, a click, a tap, a button) over a pause, 2 the page left (its focus
// lost), 3 hidden, 4 shown, 5 a pad gone (`padsLeft` remain). `touch`: the page shows its
// touch buttons. The game stands still inside its checkpoint, its clock and its sound too,
// while anything holds it.
EMSCRIPTEN_KEEPALIVE void vexar_hold_event(int kind, int padsLeft, int touch) {
  using Kind = vexar::port::HoldEvent::Kind;
  touchPage = touch != 0;
  const vexar::port::HoldState& now = pageHold();
  switch (kind) {
    case 0:
      // The pause button does nothing under the port menu, which holds the game already.
      if (!now.menuOpen) pageHoldEvent({Kind::PauseKey});
      break;
    case 1:
      pageHoldEvent({Kind::Resume});
      break;
    case 2:
      pageHoldEvent({Kind::Left});
      break;
    case 3:
      pageHoldEvent({Kind::Left});
      pageHoldEvent({Kind::Hidden});
      break;
    case 4:
      pageHoldEvent({Kind::Shown});
      break;
    case 5: {
      // A pad pulled out anywhere in a game waits for the player: the page's front end has
      // no other way back than a pad's button, a key or a tap.
      vexar::port::HoldEvent event{Kind::PadRemoved};
      event.padsLeft = padsLeft;
      event.inPlay = true;
      pageHoldEvent(event);
      break;
    }
    default:
      break;
  }
}

// Why the page holds the game: '', pause, away, pad or portmenu.
EMSCRIPTEN_KEEPALIVE const char* vexar_hold_reason() { return reasonOf(pageHold()); }

// The player asked for another game (the page's "Play again").
EMSCRIPTEN_KEEPALIVE void vexar_play_again() { playAgainWanted = true; }

}  // extern "C"
