/*
 * Steps a running game through a script from inside the clock's checkpoints. An index marks the
 * current command and moves on only once that command has finished, so a waiting command is asked
 * again at each later checkpoint. Commands that need no game time run back to back within one
 * checkpoint. The script's end and its failures leave as a RunStopped exception carrying the exit
 * status, so nothing after the throw runs.
 */
#include "app/script_runner.h"

#include "app/output_file.h"
#include "app/png_writer.h"
#include "app/quoted_text.h"
#include "app/screen_text.h"
#include "app/state_dump.h"
#include "game/pc/platform_error.h"

namespace vexar::app {

namespace {

// Seconds without trailing zeros: "600", "0.5".
std::string shortSeconds(int64_t ns) {
  // Nine decimals give every nanosecond, and the point stops the zero trimming: "600.000000000"
  // shrinks to "600." and then "600", keeping the zeros of the whole number.
  std::string text = formatSeconds(ns, 9);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

ScriptRunner::ScriptRunner(const Script& script, Game& game, platform::ClockListener& backend,
                           std::ostream& errors)
    : script_(script), game_(game), backend_(backend), errors_(errors) {}

// Gives 0 when every command has finished.
int ScriptRunner::nextLine() const {
  return next_ < script_.commands.size() ? script_.commands[next_].line : 0;
}

void ScriptRunner::onCheckpoint() {
  backend_.onCheckpoint();
  runCommands();
}

void ScriptRunner::runCommands() {
  while (next_ < script_.commands.size()) {
    const Command& command = script_.commands[next_];
    switch (command.kind) {
      case Command::Kind::Wait:
      case Command::Kind::Frames:
      case Command::Kind::Until:
        // Returning without moving next_ lets game time go on; the next checkpoint asks the same
        // command again.
        if (!waitFor(command)) return;
        break;
      case Command::Kind::Quit:
        throw platform::RunStopped{0};
      default:
        runInstant(command);
        break;
    }
    // Reached only when the command succeeded: a failure or a quit throws first, leaving next_ on
    // that command.
    ++next_;
  }
  // Thrown in the same checkpoint that finishes the last command; an empty script stops at the
  // first checkpoint.
  throw platform::RunStopped{0};
}

bool ScriptRunner::waitFor(const Command& command) {
  const int64_t now_ns = game_.pc.clock.now_ns();
  // Only the first call for a command takes the start. Time is seen at checkpoints only, so a 100
  // ms wait begun at 1.00 s, with checkpoints at 1.06 and 1.13, ends at 1.13, and a wait after it
  // counts from there.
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
      // The count is relative: 5 frames begun at frame 40 are done at frame 45 or later.
      const int64_t target = waitStartFrame_ + command.frameCount;
      done = game_.frame >= target;
      // The target is tested before the limit, so reaching it at the very checkpoint where time
      // runs out still passes.
      if (!done && elapsed_ns >= kDefaultWithin_ns) {
        failCommand(command,
                    "expected frame >= " + std::to_string(target) + " within " +
                        shortSeconds(kDefaultWithin_ns) + " s, got " + std::to_string(game_.frame),
                    1);
      }
      break;
    }
    case Command::Kind::Until: {
      // Here duration_ns is the limit, not a length to sit out. A condition that already holds
      // finishes at once, and one that holds only between two checkpoints goes unseen.
      const ConditionCheck check = checkCondition(command.condition, game_);
      done = check.holds;
      if (!done && elapsed_ns >= command.duration_ns) {
        failCommand(command,
                    "expected " + describeCondition(command.condition) + " within " +
                        shortSeconds(command.duration_ns) + " s, got " + check.actual,
                    1);
      }
      break;
    }
    default:
      break;
  }
  // Lets the next waiting command, perhaps in this same checkpoint, take a start of its own.
  if (done) waiting_ = false;
  return done;
}

void ScriptRunner::runInstant(const Command& command) {
  const platform::Screen& screen = game_.pc.screen;
  switch (command.kind) {
    case Command::Kind::Keys:
      // A key beyond the fifteen waiting is dropped, as the PC's buffer did.
      for (const std::string& key : command.keys) game_.pc.keyboard.press(key);
      break;
    case Command::Kind::Expect: {
      const ConditionCheck check = checkCondition(command.condition, game_);
      if (!check.holds) {
        failCommand(command,
                    "expected " + describeCondition(command.condition) + ", got " + check.actual,
                    1);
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
                    1);
      }
      break;
    }
    case Command::Kind::ExpectText: {
      bool shown = true;
      for (std::size_t i = 0; i < command.text.size() && shown; ++i) {
        // The cast keeps character codes above 0x7F from turning negative. The loop ends at the
        // first cell that differs.
        shown = cellShowsGlyph(screen, command.row, command.column + static_cast<int>(i),
                               static_cast<unsigned char>(command.text[i]));
      }
      if (!shown) {
        // Reads as many cells as the expected text has characters, so the two quoted texts can be
        // compared place by place.
        const std::string actual =
            readCells(screen, command.row, command.column, static_cast<int>(command.text.size()));
        failCommand(command,
                    "expected text " + std::to_string(command.row) + " " +
                        std::to_string(command.column) + " " + quoteText(command.text) + ", got " +
                        quoteText(actual),
                    1);
      }
      break;
    }
    case Command::Kind::Screenshot:
      writeOutput(command, encodeScreenPng(screen.pixels()));
      break;
    case Command::Kind::Dump:
      writeOutput(command, dumpStateJson(game_));
      break;
    default:
      break;
  }
}

void ScriptRunner::writeOutput(const Command& command, const std::string& bytes) {
  // A returned reason means the write failed; no value means it succeeded.
  if (std::optional<std::string> reason = writeWholeFile(command.path, bytes)) {
    failCommand(command, "cannot write " + command.path + ": " + *reason, 2);
  }
}

std::string ScriptRunner::where(const Command& command) const {
  return script_.fileName + ":" + std::to_string(command.line) + ": ";
}

void ScriptRunner::failCommand(const Command& command, const std::string& message, int exitCode) {
  // std::endl flushes, so the message is out before the exception unwinds the run.
  errors_ << where(command) << message << std::endl;
  throw platform::RunStopped{exitCode};
}

}  // namespace vexar::app
