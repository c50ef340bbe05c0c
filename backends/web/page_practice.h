#pragma once

// Practice in the page, as in the window (port/play's Practice): the run's timer with its splits
// against the best of its game speed (kept in the browser: vexar.splits.toml), shown in a corner
// when the Practice page's "Timer and splits" is on ([play] timer), and the ghost of a run to
// race: "Your best" at this speed, or the run of a shared link or a dropped capsule once it has
// verified ("Shared run", for this visit). The page has one thread: the ghost is stepped on the
// game's (GhostMode::Stepping), its places taken from the replay that verifies it when a run
// begins. F6 steps the game's speed through 100, 75, 50 and 25 %, and F7, while paused, runs the
// game on to its next frame, as in the window (page_events: vexar_practice_key).

#include <memory>
#include <string>

#include "port/menu/port_menu.h"
#include "port/menu/practice_view.h"
#include "port/play/practice.h"
#include "port/play/stored_records.h"
#include "port/session/session.h"

namespace vexar::pc::web {

class PagePractice {
 public:
  // Adds its entries to the menu's Practice page for as long as it lives.
  PagePractice(session::Session& session, port::PortMenu& menu);
  ~PagePractice();
  PagePractice(const PagePractice&) = delete;
  PagePractice& operator=(const PagePractice&) = delete;

  void checkpoint() { practice_->checkpoint(); }

 private:
  port::PortMenu& menu_;
  std::unique_ptr<play::StoredRecords> records_;
  std::unique_ptr<play::Practice> practice_;
};

// The timer's lines and the ghost for the overlay, from the game running (nothing between
// games).
void fillPagePractice(port::PracticeView& view);

// A capsule from outside that verified (a shared link, a dropped file): the ghost "Shared run"
// may race it for the rest of the visit.
void keepSharedGhost(const std::string& text, const std::string& name);

}  // namespace vexar::pc::web
