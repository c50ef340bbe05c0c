#pragma once

// The verified high scores in the page, as in the window: a run that scored is entered only
// once its capsule replays headless to the end it states, as `vexar --verify` replays it, and
// the entry and its capsule are kept in the browser's storage (page_storage.h:
// vexar.scores.toml and vexar.capsules/...), so they survive a reload; the menu's High scores
// page lists them (port/play's), each stored run replayed again when the menu first opens. The
// page has one thread: at the run's end "Checking score N..." shows, and the replay runs at a
// checkpoint once that line has been drawn, never in the frame the run ended in. A verified run that nothing helped and that beats the best of its
// game speed becomes that best (vexar.splits.toml, splits.toml's text, with its capsule), which
// the timer compares with and the ghost races.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "port/menu/port_menu.h"
#include "port/script/run_watch.h"
#include "port/session/session.h"
#include "port/session/session_keys.h"

namespace vexar::pc::web {

class PageScores {
 public:
  // How long after "Checking..." the check runs: the line is drawn first.
  static constexpr int64_t kCheckAfter_ns = 100'000'000;
  // How long a verdict stays over the picture, as in the window.
  static constexpr int64_t kVerdict_ns = 4'000'000'000;

  explicit PageScores(session::Session& session);
  // A run still waiting for its check is checked: no score is lost to the game's end.
  ~PageScores();
  PageScores(const PageScores&) = delete;
  PageScores& operator=(const PageScores&) = delete;

  // At every checkpoint, after the session keys (their host tells the time and the messages).
  void checkpoint(session::SessionHost& host);

 private:
  void check(session::SessionHost* host);

  script::RunWatch watch_;
  std::optional<script::RunWatch::Ended> waiting_;
  int64_t endedAt_ns_ = 0;             // the host's time the run waiting ended at
  std::map<int, std::string> listed_;  // the stored capsule of each run's listed entry
};

// The High scores page, added once to the page's menu.
void addPageScoresPage(port::PortMenu& menu);
// Fills it from the browser's storage, each kept run's capsule replayed, when it may have
// changed: the first time in a visit (when the menu first opens: never in the way of the first
// frame), after a run was entered, or when another tab changed the table.
void refreshPageScores();

}  // namespace vexar::pc::web
