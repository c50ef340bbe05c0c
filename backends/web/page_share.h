#pragma once

// A run shared by a link: the page asks for the capsule of the run (the same text the window's
// --record writes), compresses it into the link's fragment (`#run=`, page.js), and asks for the
// verdict on a capsule that comes from a link or a file (port/script's verifyCapsuleText, as
// `vexar --verify`). web_main.cpp tells which run is being played and when it ends.

#include <optional>
#include <string>

#include "game/flow/game.h"
#include "port/session/session.h"

namespace vexar::pc::web {

// The run being played (nullptr, nullptr: none).
void setSharedRun(const Game* game, const session::Session* session);
// The run has ended (by itself, `gameEnded`, or stopped): its capsule is kept for sharing after
// the end.
void runEnded(const Game& game, const session::Session& session, bool gameEnded);
// The capsule of the run being played, as it stands now, or of the last one that ended.
std::string runCapsule();

// A shared run the player asked to watch (VexarPage's 1x or 4x): its capsule and its speed,
// taken by the next run of the program; nothing when none was asked for.
struct WatchedRun {
  std::string text;
  std::string name;
  double speed = 1.0;
};
std::optional<WatchedRun> takeWatchedRun();

}  // namespace vexar::pc::web
