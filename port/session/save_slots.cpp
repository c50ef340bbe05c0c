/*
 * Keeps a summary of what each slot's file holds for the page, and passes saving and loading on to
 * the save file functions. The summaries in slots_ come from read, which checks a file's form
 * alone; load goes back to the disk and has the keys replayed. Without a data folder path gives
 * nothing, which read takes as an empty slot and save and load report as a failure.
 */
#include "port/session/save_slots.h"

#include <cstdio>

#include "game/pc/platform_error.h"
#include "port/files/file_io.h"
#include "port/session/save_file.h"

namespace vexar::session {

namespace {

// Larger than any save of hours of play (save_file.cpp keeps the same cap).
constexpr std::size_t kLargestSlot_bytes = 64u << 20;

}  // namespace

SaveSlots::SaveSlots(std::optional<std::filesystem::path> dataFolder)
    : folder_(std::move(dataFolder)) {
  refresh();
}

void SaveSlots::refresh() {
  // Slot numbers run from 1 to 10 and the array from 0 to 9, hence the number - 1 wherever slots_
  // is indexed.
  for (int number = 1; number <= kSlots; ++number) read(number);
}

const SlotSummary& SaveSlots::slot(int number) const {
  if (number < 1 || number > kSlots) {
    throw pc::PlatformError("SaveSlots::slot(" + std::to_string(number) + ")");
  }
  return slots_[static_cast<std::size_t>(number - 1)];
}

std::optional<std::filesystem::path> SaveSlots::path(int number) const {
  slot(number);  // checks the number
  if (!folder_) return std::nullopt;
  return saveSlotPath(*folder_, number);
}

void SaveSlots::read(int number) {
  SlotSummary& summary = slots_[static_cast<std::size_t>(number - 1)];
  // Cleared first, so the early returns below leave an empty slot: no state and no problem. A slot
  // ends with at most one of the two set.
  summary = SlotSummary{};
  const std::optional<std::filesystem::path> file = path(number);
  if (!file) return;
  const port::files::ReadResult read = port::files::readFile(*file, kLargestSlot_bytes);
  switch (read.status) {
    case port::files::ReadResult::Status::Missing:
      return;
    case port::files::ReadResult::Status::TooLarge:
      summary.problem = "larger than a save can be";
      return;
    case port::files::ReadResult::Status::Failed:
      summary.problem = "cannot read: " + read.error;
      return;
    case port::files::ReadResult::Status::Read:
      break;
  }
  Result<std::shared_ptr<const SaveState>> parsed = parseSaveFile(read.text);
  if (parsed) {
    summary.state = std::move(*parsed);
  } else {
    summary.problem = "line " + parsed.reason();
  }
}

Result<void> SaveSlots::save(int number, const SaveState& state) {
  const std::optional<std::filesystem::path> file = path(number);
  if (!file) return Failure{"no data folder to save in (HOME is not set)"};
  Result<void> written = writeSaveSlot(*file, state);
  // Read again whether or not the write succeeded, so that the summary shows what is on disk now.
  read(number);
  return written;
}

LoadedSlot SaveSlots::load(int number) const {
  const std::optional<std::filesystem::path> file = path(number);
  if (!file) {
    return SlotRefused{"no data folder (HOME is not set)",
                       "cannot be loaded: no data folder (HOME is not set)"};
  }
  // The file is read afresh, as it may have changed since its summary was made.
  return readSaveSlot(*file);
}

std::string gameTimeText(int64_t time_ns) {
  const int64_t seconds = time_ns / 1'000'000'000;
  char text[32];
  // 3599 s shows as 59:59 and 3600 s as 1:00:00.
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

std::string placeText(Scene scene) {
  switch (scene) {
    case Scene::StartUp:
      return "Credits";
    case Scene::Menu:
      return "Menu";
    case Scene::GameInfo:
      return "Game info";
    case Scene::NewGame:
    case Scene::SetUpSector1:
    case Scene::Sector1Loop:
      return "Sector 1";
    case Scene::SetUpSector2:
    case Scene::Sector2Loop:
      return "Sector 2";
    case Scene::SetUpSector3:
    case Scene::Sector3Loop:
      return "Sector 3";
    case Scene::RestartAfterLoss:
      return "Life lost";
    case Scene::GameOver:
      return "Game over";
    case Scene::Ending:
      return "The ending";
    case Scene::Exit:
      // Leaves the switch for the text after it.
      break;
  }
  return "The end";
}

}  // namespace vexar::session
