/*
 * Plays a script against a running game and turns the outcome into a RunEnd. The game's clock
 * reports checkpoints, through a session if there is one, to the runner, which passes each on to
 * the backend and then runs script lines until one has to wait. Quits, stop signals and failures
 * leave the game by throwing RunStopped, which pc::runToEnd receives in playGame. When the game
 * ends by itself, the lines left are run once more against its final state. The runner's position,
 * cached command and wait start carry over from one checkpoint to the next.
 */
#include "port/script/script_runner.h"

#include <csignal>

#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#include "port/files/printable.h"
#include "port/files/same_file.h"
#include "port/script/output_file.h"
#include "port/script/quoted_text.h"
#include "port/script/recorder.h"
#include "port/script/screen_text.h"
#include "port/script/screenshot.h"
#include "port/script/state_dump.h"

namespace vexar::script {

namespace {

// Seconds without trailing zeros: "600", "0.5".
std::string shortSeconds(int64_t ns) {
  // With all 9 decimals the loop cannot eat zeros before the point: 600.000000000 shrinks to 600.
  // and then loses the point.
  std::string text = formatSeconds(ns, 9);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

ScriptRunner::ScriptRunner(const Script& script, Game& game, pc::ClockListener& backend,
                           std::ostream& errors, session::Session* session,
                           const port::PaletteRgb& palette)
    : script_(script),
      game_(game),
      backend_(backend),
      errors_(errors),
      session_(session),
      palette_(palette) {}

// Lines count from 1, so 0 can stand for a script with nothing left to run.
int ScriptRunner::nextLine() const {
  return next_ < script_.commands.size() ? script_.commands.lineNumber(next_) : 0;
}

// Needs next_ below the number of commands. The reference points into the cache and is overwritten
// by the next call after next_ has moved.
const Command& ScriptRunner::current() {
  // Parsed once when it is reached: a waiting command is looked at on every checkpoint.
  if (!current_ || currentIndex_ != next_) {
    current_ = script_.commands[next_];
    currentIndex_ = next_;
  }
  return *current_;
}

namespace {

// This type is one a signal handler may write while the program is reading it.
volatile std::sig_atomic_t stopSignal = 0;

}  // namespace

// Only stores the number, as a signal handler may do little else; the next checkpoint acts on it.
void requestStop(int signal) noexcept { stopSignal = signal; }

int stopRequested() noexcept { return stopSignal; }

void ScriptRunner::onCheckpoint() {
  // The backend has its turn first, so it sees this checkpoint even when the run stops on it.
  backend_.onCheckpoint();
  if (stopSignal != 0 || runCommands(false)) throw pc::RunStopped{};
}

// True means the script is done, by its last line or a quit; false means the current line has to
// wait or cannot run. One call runs as many lines as it can: for a key line followed by a wait,
// the key is pressed and the wait started at the same checkpoint.
bool ScriptRunner::runCommands(bool gameEnded) {
  while (next_ < script_.commands.size()) {
    const Command& command = current();
    if (gameEnded &&
        (command.kind == Command::Kind::Snapshot || command.kind == Command::Kind::Restore)) {
      // With the game over there is no run left to save or go back to; the caller reports this
      // line as not reached.
      return false;
    }
    switch (command.kind) {
      case Command::Kind::Wait:
      case Command::Kind::Frames:
      case Command::Kind::Until:
        // Back to the game; after its end, what does not hold on the final state never will.
        if (!waitFor(command)) return false;
        break;
      case Command::Kind::Quit:
        // The position stays on the quit line, so nothing after it is run.
        return true;
      case Command::Kind::Restore:
        if (session_ == nullptr) {
          failCommand(command, "restore needs a headless run (vexar --headless --script FILE)",
                      pc::StopReason::BadOutput);
        }
        // The script goes on after this line, in the game as it was at the snapshot.
        ++next_;
        session_->restore(command.name);
      default:
        runInstant(command);
        break;
    }
    ++next_;
  }
  return true;
}

void ScriptRunner::finishAfterGameEnded(bool mustFinish) {
  // Waits are looked at once more here, so one that the final state satisfies still passes, and a
  // limit already used up still fails.
  if (runCommands(true)) return;
  const Command& command = current();
  if (mustFinish) {
    failCommand(command, "the game ended before this line", pc::StopReason::CheckFailed);
  }
  // Without mustFinish the unrun lines are only noted, and the run still counts as ended by the
  // game.
  errors_ << "vexar: the game ended before " << script_.fileName << ":" << command.line << "; "
          << commandsLeft() << " script line(s) not run" << std::endl;
}

bool ScriptRunner::waitFor(const Command& command) {
  const int64_t now_ns = game_.pc.clock.now_ns();
  // The start is taken at the checkpoint that first reaches the line, not at the previous wait's
  // deadline. If a wait of 1 s is found done at 1.05 s, a second one straight after it runs from
  // 1.05 s to at least 2.05 s.
  if (!waiting_) {
    waiting_ = true;
    waitStart_ns_ = now_ns;
    waitStartFrame_ = game_.frame;
  }
  const int64_t elapsed_ns = now_ns - waitStart_ns_;
  bool done = false;
  switch (command.kind) {
    case Command::Kind::Wait:
      done = elapsed_ns >= command.duration_ns;
      break;
    case Command::Kind::Frames: {
      // Counted from the frame where the wait began: 5 frames from frame 100 are done at frame 105
      // or later.
      const int64_t target = waitStartFrame_ + command.frameCount;
      done = game_.frame >= target;
      // Stops a script whose frame count no longer moves on. A target reached at a step that ends
      // past the limit still passes, unlike a late until.
      if (!done && elapsed_ns >= kDefaultWithin_ns) {
        failCommand(command,
                    "expected frame >= " + std::to_string(target) + " within " +
                        shortSeconds(kDefaultWithin_ns) + " s, got " + std::to_string(game_.frame),
                    pc::StopReason::CheckFailed);
      }
      break;
    }
    case Command::Kind::Until: {
      const ConditionCheck check = checkCondition(command.condition, game_, &hasher_);
      done = check.holds;
      // At exactly the limit a condition that holds passes and one that does not fails. With
      // `within 2`, a check at 1.9 s that does not hold waits on, and one that first holds at 2.1
      // s fails below.
      if (!done && elapsed_ns >= command.duration_ns) {
        failCommand(command,
                    "expected " + describeCondition(command.condition) + " within " +
                        shortSeconds(command.duration_ns) + " s, got " + check.actual,
                    pc::StopReason::CheckFailed);
      }
      // The game's time moves in steps: a condition first met at a step that ends past the
      // deadline was not met within it.
      if (done && elapsed_ns > command.duration_ns) {
        failCommand(command,
                    "expected " + describeCondition(command.condition) + " within " +
                        shortSeconds(command.duration_ns) + " s, met only after " +
                        shortSeconds(elapsed_ns) + " s (" + check.actual + ")",
                    pc::StopReason::CheckFailed);
      }
      break;
    }
    default:
      break;
  }
  // Clearing the flag lets the next waiting line take its own start time and frame.
  if (done) waiting_ = false;
  return done;
}

// Handles the lines that finish at once. A failed check leaves by the throw in failCommand, so
// returning means the line succeeded.
void ScriptRunner::runInstant(const Command& command) {
  const pc::Screen& screen = game_.pc.screen;
  switch (command.kind) {
    case Command::Kind::Keys:
      // A key beyond the fifteen waiting is dropped, as the PC's buffer did.
      for (const pc::PcKey& key : command.keys) game_.pc.keyboard.press(key);
      break;
    case Command::Kind::Expect: {
      const ConditionCheck check = checkCondition(command.condition, game_, &hasher_);
      if (!check.holds) {
        failCommand(command,
                    "expected " + describeCondition(command.condition) + ", got " + check.actual,
                    pc::StopReason::CheckFailed);
      }
      break;
    }
    case Command::Kind::ExpectPixel: {
      const int colour = screen.pixel(command.x, command.y);
      if (colour != command.colour) {
        failCommand(command,
                    "expected pixel " + std::to_string(command.x) + " " +
                        std::to_string(command.y) + " = " + std::to_string(command.colour) +
                        ", got " + std::to_string(colour),
                    pc::StopReason::CheckFailed);
      }
      break;
    }
    case Command::Kind::ExpectText: {
      bool shown = true;
      // Stops at the first cell that differs. Reading the cells back can try 256 codes for each,
      // so that is left to the failure message.
      for (std::size_t i = 0; i < command.text.size() && shown; ++i) {
        shown = cellShowsGlyph(screen, command.row, command.column + static_cast<int>(i),
                               static_cast<unsigned char>(command.text[i]));
      }
      if (!shown) {
        const std::string actual =
            readCells(screen, command.row, command.column, static_cast<int>(command.text.size()));
        failCommand(command,
                    "expected text " + std::to_string(command.row) + " " +
                        std::to_string(command.column) + " " + quoteText(command.text) + ", got " +
                        quoteText(actual),
                    pc::StopReason::CheckFailed);
      }
      break;
    }
    case Command::Kind::Screenshot:
      writeOutput(command, screenshotFile(screen.pixels(), palette_));
      break;
    case Command::Kind::Dump:
      writeOutput(command, dumpStateJson(game_));
      break;
    case Command::Kind::Snapshot:
      // failCommand throws, so session_ is not null from here on.
      if (session_ == nullptr) {
        failCommand(command, "snapshot needs a headless run (vexar --headless --script FILE)",
                    pc::StopReason::BadOutput);
      }
      // Each name keeps a save state (some 17 KB): a script may keep so many, and no more.
      if (!session_->hasSnapshot(command.name) &&
          session_->snapshotCount() >= kMostSnapshots) {
        // With 1000 names held, an already used name still gets through and replaces its state;
        // only a new name ends up here.
        failCommand(command,
                    "a script keeps at most " + std::to_string(kMostSnapshots) +
                        " snapshots; this would be one more (use a name again to replace one)",
                    pc::StopReason::BadOutput);
      }
      session_->snapshot(command.name);
      break;
    default:
      break;
  }
}

// Compares the path with the run's other files before anything is written, since writing first
// would already have replaced their contents. Both refusals end the run as BadOutput, which keeps
// them apart from a failed expectation.
void ScriptRunner::writeOutput(const Command& command, const std::string& bytes) {
  // Never over the script itself, the capsule or replay, or another output of the run.
  for (const Script::OtherFile& other : script_.otherFiles) {
    if (port::files::sameFile(command.path, other.path)) {
      failCommand(command,
                  std::string(command.kind == Command::Kind::Dump ? "dump" : "screenshot") +
                      " names the same file as " + other.what + ", " + quotedWord(command.path),
                  pc::StopReason::BadOutput);
    }
  }
  if (const Result<void> written = writeWholeFile(command.path, bytes); !written) {
    failCommand(command,
                "cannot write " + port::files::printable(command.path) + ": " + written.reason(),
                pc::StopReason::BadOutput);
  }
}

std::string ScriptRunner::where(const Command& command) const {
  return script_.fileName + ":" + std::to_string(command.line) + ": ";
}

// Does not return; callers go on as if the check had passed. It may only be called below
// pc::runToEnd, which turns the exception into a result. The message is flushed before the stack
// unwinds.
void ScriptRunner::failCommand(const Command& command, const std::string& message,
                               pc::StopReason reason) {
  errors_ << where(command) << message << std::endl;
  throw pc::RunStopped{reason};
}

namespace {

// The game on `backend` from its start, with the runner (when there is a script) in front of
// the backend and the session (when there is one) in front of both; then the script's lines
// after the game's own end, and the capsule's closing lines.
pc::RunEnd playGame(Game& game, pc::Backend& backend, const Script* script,
                    session::Session* session, CapsuleRecorder* recorder, bool mustFinish,
                    const port::PaletteRgb& palette, std::ostream& errors) {
  using How = pc::RunEnd::How;
  pc::Pc& pc = game.pc;
  // Lives until the function returns, as the listener pointers set below refer to it.
  std::optional<ScriptRunner> runner;
  if (script != nullptr) runner.emplace(*script, game, backend, errors, session, palette);
  backend.attach(pc);
  // The two operands have different types, so one is cast to the shared base to make the
  // conditional compile.
  pc::ClockListener& listener = runner ? static_cast<pc::ClockListener&>(*runner) : backend;
  if (session != nullptr) {
    session->setListener(&listener);
    // A recorder needs a session: finish below dereferences it without a check.
    if (recorder != nullptr) recorder->attach(*session);
  } else {
    pc.clock.setListener(&listener);
  }

  pc::RunEnd end = pc::runToEnd([&] {
    if (session != nullptr) {
      session->run();
    } else {
      runGame(game);
    }
    // Reached only when the game returns by itself; a stop or failure thrown at a checkpoint skips
    // it.
    backend.finish();
  });
  // The clock belongs to the game and outlives the runner, so it must not keep a pointer to it.
  pc.clock.setListener(nullptr);
  // Taken before end can be replaced: the recorder is told how the game itself ended, even if a
  // script line fails afterwards.
  const bool gameEnded = end.how == How::GameEnded;
  if (gameEnded && runner) {
    const pc::RunEnd after = pc::runToEnd([&] { runner->finishAfterGameEnded(mustFinish); });
    // A `quit` after the end is the end as well.
    const bool quit = after.how == How::Stopped && after.stopReason == pc::StopReason::Finished;
    // Lines that all pass leave the result as a game that ended; a failure among them becomes the
    // result of the run.
    if (!quit && after.how != How::GameEnded) end = after;
  }
  // A failed check or a stop still closes the capsule; only an internal error leaves it
  // unfinished.
  if (recorder != nullptr && end.how != How::InternalError) {
    if (const Result<void> finished = recorder->finish(game, *session, gameEnded); !finished) {
      errors << "vexar: cannot write " << port::files::printable(recorder->path()) << ": "
             << port::files::printable(finished.reason()) << std::endl;
      // A write error replaces only a good result, so an earlier failure keeps its own reason.
      if (end.how == How::GameEnded || end.stopReason == pc::StopReason::Finished) {
        end = pc::RunEnd{How::Stopped, pc::StopReason::BadOutput, {}};
      }
    }
  }
  return end;
}

}  // namespace

pc::RunEnd playScript(const Script& script, Game& game, pc::Backend& backend, std::ostream& errors,
                      CapsuleRecorder* recorder, bool mustFinish, const port::PaletteRgb& palette) {
  // A plain script runs the game as the program always did; save states and recordings need
  // the session in front of the runner.
  std::optional<session::Session> session;
  if (script.usesSaveStates() || recorder != nullptr) {
    session::SessionOptions options;
    // Images are asked for only when the script has snapshot or restore lines; a session made just
    // for recording goes without.
    options.keepImages = script.usesSaveStates();
    options.keepFirstAtTime = recorder != nullptr;
    session.emplace(game, options);
  }
  return playGame(game, backend, &script, session ? &*session : nullptr, recorder, mustFinish,
                  palette, errors);
}

pc::RunEnd playInWindow(Game& game, pc::Backend& backend, const Script* replay,
                        session::Session& session, CapsuleRecorder* recorder, std::ostream& errors,
                        const port::PaletteRgb& palette) {
  // Without a replay script no runner is made and the backend itself listens. The false lets the
  // game end before the replay's last line, with a note instead of a failure.
  return playGame(game, backend, replay, &session, recorder, false, palette, errors);
}

}  // namespace vexar::script
