#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "port/menu/overlay.h"
#include "port/menu/port_menu.h"
#include "port/menu/saves_page.h"
#include "port/play/scores_page.h"
#include "port/script/run_scores.h"
#include "port/session/save_slots.h"
#include "port/session/session.h"
#include "port/session/session_keys.h"

namespace vexar::play {

// The player's sessions around a game, for any host: F5, F9 and F8 held (session_keys.h), the
// menu's Save / Load page with the ten slots of the data folder, and the verified high scores
// of the runs played, with the menu's page that lists them. The host gets controls(); its menu
// gets addMenuEntries() and, over the open menu, drawOverMenu() (the slot's picture, laid over
// the plane).
class SavesAndScores {
 public:
  static constexpr std::string_view kScoresPage = play::kScoresPage;
  // How long a score's verdict stays over the picture.
  static constexpr int64_t kScoreMessage_ns = 4'000'000'000;

  // `session` must keep the state at the first checkpoint of each game time (keepFirstAtTime).
  // No data folder: no slots and no scores (the page says why). Warnings go to `warnings`.
  SavesAndScores(session::Session& session, std::optional<std::filesystem::path> dataFolder,
                std::ostream& warnings);
  SavesAndScores(const SavesAndScores&) = delete;
  SavesAndScores& operator=(const SavesAndScores&) = delete;

  session::SessionControls& controls() { return keys_; }
  session::SessionKeys& keys() { return keys_; }
  script::RunScores& scores() { return scores_; }

  // The Save / Load page (the standard pages' kSavesPage) and the High scores page, linked
  // from the main page after it.
  void addMenuEntries(port::PortMenu& menu);
  void drawOverMenu(port::Overlay& overlay) const;

  // The page's work, for the menu and for tests: each returns the menu's status line (empty: a
  // load goes ahead, and the menu closes). Quick save and load are the keys' (SessionKeys).
  std::string saveToSlot(int number);
  Result<void> loadFromSlot(int number);
  port::SlotView slotView(int number) const;

 private:
  void fillScoresPage();
  void scoreChecked(const script::RunScores::Outcome& result);

  std::ostream& warnings_;
  session::SessionKeys keys_;
  session::SaveSlots slots_;
  script::RunScores scores_;
  bool haveFolder_ = false;
  session::SessionHost* host_ = nullptr;  // the host, once the game runs
  port::PortMenu* menu_ = nullptr;
  std::unique_ptr<port::SavesPage> savesPage_;
};

}  // namespace vexar::play
