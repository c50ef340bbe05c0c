#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/game.h"
#include "game/pc/result.h"
#include "port/files/file_writer.h"
#include "port/session/session.h"

namespace vexar::script {

// A capsule: a played run as a script that proves its end. The first line names the format,
// comment lines say who made it and how the run was played, then every key with its game time,
// then closing lines that wait for the end and check the final state:
//
//   # vexar capsule 1
//   # version: 1.0.0
//   # date: 2026-12-22T10:52:18Z
//   # game speed: Fast
//   # sound effects: on
//   # save states: not used
//   until time >= 1.000000123 within 61
//   key ENTER
//   ...
//   # The end of the run: vexar --verify FILE replays the keys and checks these.
//   until time >= 24.000000000 within 66        (or, for a game left from the menu,
//   expect score = 1200                          until scene = exit within 60)
//   expect sector = 1
//   expect frame = 345
//   expect hash = 0123456789abcdef
//
// `vexar --headless --script FILE` replays it like any script, and `vexar --verify FILE` checks
// it (capsule_check.h). A run that used save states or rewind holds the keys of the line it
// ended on; an assisted run says what helped it instead of the line on save states
// ("# assisted: save states, slow motion"). Capsules written before the helps were named say
// "# save states: used"; the header is comments, and every form verifies alike.
inline constexpr std::string_view kCapsuleFirstLine = "# vexar capsule 1";

// How a run ended, for its capsule's closing lines and header.
struct CapsuleEnd {
  bool gameEnded = false;  // by itself (ESC in the menu); else stopped at time_ns
  int64_t time_ns = 0;
  int64_t lastKey_ns = 0;  // the time of the last key, for the closing wait's margin
  GameState state;
  int64_t frame = 0;
  uint64_t hash = 0;
  session::Assists assists;
};

// The lines of a capsule, each ending in a newline: the header (its choices only when the run
// has ended), the two lines of one key, the closing lines.
std::string capsuleHeader(std::string_view version, std::string_view date, const CapsuleEnd* end,
                          const session::Assists& assists);
std::string capsuleKeyLines(const session::LoggedKey& key, int64_t since_ns);
std::string capsuleClosing(const CapsuleEnd& end);

// How the run under `session` stands now, for its closing lines: ended by itself, or stopped at
// this checkpoint (then the state is the first checkpoint's of this game time, where a replay's
// `until time >= T` stops). Assisted as the session has been.
CapsuleEnd capsuleEndOf(const Game& game, const session::Session& session, bool gameEnded);
// The whole capsule of a run: its header, `keys` (the run's from its start) and closing lines.
std::string capsuleText(const CapsuleEnd& end, const std::vector<session::LoggedKey>& keys,
                        std::string_view date);
// The time now in UTC, as a capsule's header and the score table give it: 2026-12-22T10:52:18Z.
std::string utcNow();

// Writes a capsule of the run under a session (--record, window or headless) to FILE.part beside
// FILE, and renames it over FILE when the run ends, so that FILE is never touched before the new
// run has recorded anything: the header when opened; each key as it arrives, written at once (a
// killed process leaves it in the file) and pushed to the disk within 100 ms (a power loss keeps
// every older key); after a restore the whole file again with the keys of the run's new line; at
// the end the whole capsule with its header and closing lines. A FILE.part without its closing
// lines is an incomplete capsule: it replays like any script, and --verify says it is incomplete.
// A device, FIFO or terminal as FILE is written directly (nothing is renamed or removed).
class CapsuleRecorder : public session::SessionObserver {
 public:
  CapsuleRecorder() = default;
  // A run that ended without finish() (an internal error) keeps FILE.part as it is.
  ~CapsuleRecorder() override;

  // Opens FILE.part and writes the first lines; a failure is the reason it cannot be written
  // ("FILE.part is there already ..." when an older recording left one: it is the player's).
  // A key that cannot be written later is reported on `errors` when it happens, once.
  Result<void> open(const std::string& path, std::ostream* errors = nullptr);
  // Hears the session's keys and restores from now on.
  void attach(session::Session& session);

  // The run ended (the game by itself when `gameEnded`; else it was stopped: the window was
  // closed, the script ended, a signal): writes the whole capsule and puts it in place. A
  // failure is the reason the file could not be written whole; then FILE is as it was and what
  // was recorded stays in FILE.part.
  Result<void> finish(const Game& game, const session::Session& session, bool gameEnded);

  // The run never started (no window): removes FILE.part; FILE is as it was.
  void discard();

  const std::string& path() const { return path_; }
  // Where the keys are while the run goes on: FILE.part, or FILE itself when written directly.
  std::string partPath() const;
  // finish() or discard() was called; and finish() put the capsule in place.
  bool ended() const { return ended_; }
  bool finished() const { return finished_; }

  void keyLogged(const session::LoggedKey& key) override;
  void restored() override;

 private:
  void append(const std::string& text);
  void reportFailure();

  std::unique_ptr<port::files::FileWriter> file_;
  std::string path_;
  std::string date_;
  std::ostream* errors_ = nullptr;
  session::Session* session_ = nullptr;
  int64_t lastKey_ns_ = 0;
  bool reported_ = false;
  bool ended_ = false;
  bool finished_ = false;
};

// The script line that puts `key` into the buffer: `key p`, `key ENTER`, or `type "\x09"` for
// what has no name.
std::string keyCommand(const pc::PcKey& key);

// `until time >= T within W` (or `>` for `after`): T to the nanosecond; W covers the time since
// the last line. A gap longer than the longest `within` (a game left running for days) goes by
// `wait` lines of a day first.
std::string untilTimeCommand(int64_t time_ns, int64_t since_ns, bool after = false);

}  // namespace vexar::script
