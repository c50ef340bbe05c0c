#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/flow/scene.h"
#include "game/pc/result.h"
#include "port/session/save_file.h"
#include "port/session/session.h"

namespace vexar::session {

// What one slot of the Save / Load page holds, as read for the page: its form only (the
// thumbnail, the game time, the scene). Loading checks the keys (readSaveSlot).
struct SlotSummary {
  std::shared_ptr<const SaveState> state;  // nothing when the slot is empty or unreadable
  std::string problem;  // a file that is there but cannot be read or is not a save: why
};

// The ten save slots in the data folder's saves/ (save_file.h): read for the page, written
// atomically, loaded only once their keys have been replayed to the saved moment.
class SaveSlots {
 public:
  static constexpr int kSlots = 10;

  // No data folder (no home): every slot is empty, and a save says why it cannot be made.
  explicit SaveSlots(std::optional<std::filesystem::path> dataFolder);

  // Reads every slot again.
  void refresh();
  // Slot 1-10 (anything else is a PlatformError).
  const SlotSummary& slot(int number) const;
  std::optional<std::filesystem::path> path(int number) const;

  // Writes `state` into the slot, or fails with the one-line reason it was not written (then
  // the slot is as it was).
  Result<void> save(int number, const SaveState& state);
  // The slot's save state, checked, or why it cannot be loaded.
  LoadedSlot load(int number) const;

 private:
  void read(int number);

  std::optional<std::filesystem::path> folder_;
  std::array<SlotSummary, kSlots> slots_;
};

// How the page shows a save: its game time ("4:05", "1:02:03") and where it was ("Sector 2").
std::string gameTimeText(int64_t time_ns);
std::string placeText(Scene scene);

}  // namespace vexar::session
