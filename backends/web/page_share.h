#pragma once

// A run shared by a link: the capsule of the run (the same text the window's --record writes),
// which the page compresses into the link's fragment (`#run=`, page.js), and the verdict on a
// capsule that comes from a link or a file (port/script's verifyCapsuleText, as
// `vexar --verify`), with what the page shows of it. The page only inflates a link's run (the
// browser's DecompressionStream), reads files and downloads. web_main.cpp tells which run is
// being played and when it ends.

#include <cstddef>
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

// "Share this run": the run's capsule, for the page to make its link; a word when there is none.
void shareRun();
// "Download recording": the shared run's capsule while its verdict shows (only once it
// verified), else the run's.
void downloadRecording();
// A capsule file the player chose, or dropped onto the page (`dropped`), to check; `text` is
// nullptr when the file was too large to read.
void checkRecording(bool dropped, const std::string& name, const std::string* text);
// The largest capsule from outside that is read (inflated from a link, or a file).
inline constexpr std::size_t kMaxCapsuleBytes = 4 << 20;
// A game ended: a watched shared run's verdict shows again. Returns whether it did.
bool showWatchedVerdict();

}  // namespace vexar::pc::web
