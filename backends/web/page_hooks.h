#pragma once

// What the page needs of the game beyond its keys (page_events.cpp): the scene it is in, for the
// touch buttons and the gamepad; the page's hold on the game (pause, a hidden tab, a lost
// focus, the port menu); the end of a game and the player's wish for another. web_main.cpp sets them up.

#include "port/realtime/hold.h"

namespace vexar {
struct Game;
}

namespace vexar::pc::web {

class WebBackend;

// The game the page's questions are about (nullptr between two games).
void setPageGame(const Game* game);
const Game* currentPageGame();

// Puts the page's hold on a backend just attached.
void applyPageHold(WebBackend& backend);

// The page's hold on the game (port/realtime/hold.h): the page's events move it (the Pause key
// or button, the page left, hidden or shown, a pad gone, a gesture, the port menu), the
// attached backend's pacer follows it, and the page is told what to show.
void pageHoldEvent(const port::HoldEvent& event);
const port::HoldState& pageHold();

// The game has ended by ESC in its menu: the page thanks the player and offers another game.
void showThanks();

// Waits, giving the thread to the page, until the player asks for another game.
void waitForPlayAgain();

}  // namespace vexar::pc::web
