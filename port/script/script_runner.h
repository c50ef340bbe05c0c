#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>

#include "game/flow/game.h"
#include "game/pc/backend.h"
#include "game/pc/clock.h"
#include "game/pc/platform_error.h"
#include "port/display/palette.h"
#include "port/script/script.h"
#include "port/session/session.h"

namespace vexar::script {

class CapsuleRecorder;

// Plays a script against a running game. It is the clock's listener, in front of the backend:
// at every checkpoint (the start of every platform operation, and between the slices of a wait)
// it first lets the backend act, then runs script commands until one has to wait for game time
// (`wait`, `frames`, `until`). Keys go into the type-ahead buffer at that moment.
//
// The script's end (or `quit`) stops the run with RunStopped (Finished). A failed `expect`,
// `until` or `frames` writes `FILE:LINE: expected ..., got ...` to `errors` and stops it with
// CheckFailed; a screenshot or dump that cannot be written, with BadOutput.
//
// `snapshot NAME` and `restore NAME` need the session the game runs under (a `snapshot` without
// one stops the run with BadOutput, after `FILE:LINE: ...`). A restore sets the game back; the
// script goes on with the line after the `restore`.
class ScriptRunner : public pc::ClockListener {
 public:
  // Screenshots are written in `palette` (the game's own by default).
  ScriptRunner(const Script& script, Game& game, pc::ClockListener& backend, std::ostream& errors,
               session::Session* session = nullptr,
               const port::PaletteRgb& palette = pc::kPaletteRgb);

  void onCheckpoint() override;

  // The game ended by itself (ESC in the menu): the waiting command is checked once more on the
  // final state, and the commands after it run as long as none has to wait, so that a script's
  // closing `expect` lines read the state the game ended in. A failed check stops with
  // CheckFailed. With `mustFinish`, commands left over are a failure too
  // (`FILE:LINE: the game ended before this line`); else they are a note on `errors`.
  void finishAfterGameEnded(bool mustFinish);

  // The commands not yet finished (after the game ended by itself), and the first one's line.
  std::size_t commandsLeft() const { return script_.commands.size() - next_; }
  int nextLine() const;

 private:
  // The command at `next_`.
  const Command& current();
  // Runs commands from `next_` on: true once the script is through (its end, or `quit`), false
  // at one that waits. After the game's end (`gameEnded`) game time stands still, so a wait is
  // checked once, and a snapshot or restore cannot run either.
  bool runCommands(bool gameEnded);
  // Starts or continues a waiting command: true once it is done.
  bool waitFor(const Command& command);
  void runInstant(const Command& command);
  void writeOutput(const Command& command, const std::string& bytes);
  [[noreturn]] void failCommand(const Command& command, const std::string& message,
                                pc::StopReason reason);
  std::string where(const Command& command) const;

  const Script& script_;
  Game& game_;
  pc::ClockListener& backend_;
  std::ostream& errors_;
  session::Session* session_ = nullptr;
  port::PaletteRgb palette_;
  std::size_t next_ = 0;
  std::optional<Command> current_;  // the command at currentIndex_, parsed
  std::size_t currentIndex_ = 0;
  // The waiting command's start, taken at the checkpoint it began.
  session::StateHasher hasher_;  // `hash` looked at every checkpoint costs what changed
  bool waiting_ = false;
  int64_t waitStart_ns_ = 0;
  int64_t waitStartFrame_ = 0;
};

// Stopping a run from outside, as a signal does: requestStop() may be called from a signal
// handler. A runner then stops the run at its next checkpoint as the end of the script would
// (RunStopped, Finished), so a recording gets its closing lines and the outputs are written.
void requestStop(int signal) noexcept;
// The signal that asked, or 0.
int stopRequested() noexcept;

// Plays a parsed script headless (--headless --script, --verify): `game` from its start, under a
// session when the script keeps save states or a recorder is given, the runner in front of
// `backend`.
// The game ending by itself is finished with finishAfterGameEnded(mustFinish). The recorder, if
// any, writes its capsule's closing lines when the run ends; a file it cannot write is reported
// on `errors` and ends the run with BadOutput. Messages of failed checks go to `errors`;
// the return tells how the run ended.
pc::RunEnd playScript(const Script& script, Game& game, pc::Backend& backend, std::ostream& errors,
                      CapsuleRecorder* recorder = nullptr, bool mustFinish = false,
                      const port::PaletteRgb& palette = pc::kPaletteRgb);

// The game in the window (or the page): the player's keys, or those of `replay` (--replay: the
// runner in front of the backend), under `session`, which the backend may use for quick save,
// quick load and rewind (construct it with keepFirstAtTime when recording). With a recorder,
// the capsule is written as the run goes and closed at its end, as in playScript. A replayed
// script's lines after the game's own end are checked on its final state (a capsule's closing
// lines); lines left over are a note on `errors`.
pc::RunEnd playInWindow(Game& game, pc::Backend& backend, const Script* replay,
                        session::Session& session, CapsuleRecorder* recorder, std::ostream& errors,
                        const port::PaletteRgb& palette = pc::kPaletteRgb);

}  // namespace vexar::script
