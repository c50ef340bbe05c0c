#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/pc/result.h"
#include "port/session/session.h"

namespace vexar::session {

// A save state as a file: the Save/Load page's slots in $XDG_DATA_HOME/vexar/saves/. The file
// holds the run's keys from its start with their checkpoints, where the save stood (checkpoint,
// game time, frame, scene, state hash) and its picture for the thumbnail; no copy of the game's
// memory, so the format does not change with the game's insides. Loading it restores a save
// state whose image is the start of every run: the keys are replayed from there, an hour of play
// in under 0.1 s, and the rewind history is built up again on the way.
//
//   # vexar save 1
//   at CHECKPOINT TIME_NS FRAME SCENE
//   hash 0123456789abcdef
//   assisted no            (or yes and what helped: save-states rewind slow-motion frame-advance)
//   picture HEX            (16000 bytes: the screen four pixels a byte)
//   key CHECKPOINT TIME_NS HEX
//   ...
//   end
std::string saveFileText(const SaveState& state);

// The save state of a file's text, or a failure with the first thing wrong with it as
// "LINE: what", for the caller to put the file's name or "line " before (a file cut short lacks
// its `end` line). The state is checked for form only: checkSaveState says whether its keys lead
// where it says.
Result<std::shared_ptr<const SaveState>> parseSaveFile(std::string_view text);

// Replays the save state headless in a game of its own: done when its keys lead to its
// checkpoint at its time with its state hash, else a failure saying what went wrong, in one line.
// A file that was damaged or edited is refused here, before it replaces the game being played.
Result<void> checkSaveState(const SaveState& state);

// saves/slot-N.vxsave in the data folder (N 1-10).
std::filesystem::path saveSlotPath(const std::filesystem::path& dataFolder, int slot);

// Writes the slot atomically (a new file renamed over the old one), or fails with the one-line
// reason it could not be written.
Result<void> writeSaveSlot(const std::filesystem::path& file, const SaveState& state);

// Why a slot cannot be loaded, twice: `reason` for the error output ("PATH:LINE: what", or the
// replay's complaint with its details), and `told` in a player's words after the slot's name
// ("is empty", "does not replay to its picture: ...").
struct SlotRefused {
  std::string reason;
  std::string told;
};
using LoadedSlot = Result<std::shared_ptr<const SaveState>, SlotRefused>;

// Reads, parses and checks a slot.
LoadedSlot readSaveSlot(const std::filesystem::path& file);

}  // namespace vexar::session
