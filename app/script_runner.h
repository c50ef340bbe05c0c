#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "app/script.h"
#include "game/pc/clock.h"
#include "game/flow/game.h"

namespace vexar::app {

// Plays a script against a running game. It is the clock's listener, in front of the backend:
// at every checkpoint (the start of every platform operation, and between the slices of a wait)
// it first lets the backend act, then runs script commands until one has to wait for game time
// (`wait`, `frames`, `until`). Keys go into the type-ahead buffer at that moment.
//
// The script's end (or `quit`) stops the run with RunStopped{0}. A failed `expect`, `until` or
// `frames` writes `FILE:LINE: expected ..., got ...` to `errors` and stops with RunStopped{1}; a
// screenshot or dump that cannot be written stops with RunStopped{2}.
class ScriptRunner : public platform::ClockListener {
 public:
  ScriptRunner(const Script& script, Game& game, platform::ClockListener& backend,
               std::ostream& errors);

  void onCheckpoint() override;

  // The commands not yet finished (after the game ended by itself), and the first one's line.
  std::size_t commandsLeft() const { return script_.commands.size() - next_; }
  int nextLine() const;

 private:
  // Runs commands from `next_` on; returns when one waits.
  void runCommands();
  // Starts or continues a waiting command: true once it is done.
  bool waitFor(const Command& command);
  void runInstant(const Command& command);
  void writeOutput(const Command& command, const std::string& bytes);
  [[noreturn]] void failCommand(const Command& command, const std::string& message, int exitCode);
  std::string where(const Command& command) const;

  const Script& script_;
  Game& game_;
  platform::ClockListener& backend_;
  std::ostream& errors_;
  std::size_t next_ = 0;
  // The waiting command's start, taken at the checkpoint it began.
  bool waiting_ = false;
  int64_t waitStart_ns_ = 0;
  int64_t waitStartFrame_ = 0;
};

}  // namespace vexar::app
