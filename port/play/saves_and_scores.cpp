/*
 * Ties one session's quick keys, save slots and high scores to the menu and to the host's
 * messages. Each checkpoint brings the host and drives the scores, whose results come back through
 * a callback to be logged, shown over the picture and listed on the scores page. The menu's save
 * and load actions pass through the session keys, which give the state to save and take the one
 * loaded. The host is unknown until the first checkpoint and the menu until its entries are added,
 * so the score callback tests both pointers.
 */
#include "port/play/saves_and_scores.h"

#include <cstdio>

#include "port/files/printable.h"
#include "port/menu/standard_pages.h"
#include "port/play/scores_page.h"
#include "port/session/game_image.h"

namespace vexar::play {

// The folder is copied to each member and not moved, because the slots, the scores and haveFolder_
// all read it in turn.
SavesAndScores::SavesAndScores(session::Session& session,
                             std::optional<std::filesystem::path> dataFolder,
                             std::ostream& warnings)
    : warnings_(warnings),
      keys_(session),
      slots_(dataFolder),
      scores_(session, dataFolder),
      haveFolder_(dataFolder.has_value()) {
  // The callbacks hold `this`, so the object must keep its address; that is why it cannot be
  // copied.
  keys_.setEveryCheckpoint([this](session::SessionHost& host) {
    host_ = &host;
    scores_.checkpoint();
  });
  scores_.onResult([this](const script::RunScores::Outcome& result) { scoreChecked(result); });
}

void SavesAndScores::scoreChecked(const script::RunScores::Outcome& result) {
  const std::string text = script::RunScores::describe(result);
  warnings_ << "vexar: " << text << std::endl;
  if (result.verified && !result.unsaved && !result.problem.empty()) {
    warnings_ << result.problem << std::flush;  // the scores file's warnings, a line each
  }
  if (host_ != nullptr) host_->showMessage(text, kScoreMessage_ns);
  // Rebuilds the list so that the page has the new result without the menu being made again.
  if (menu_ != nullptr) fillScoresPage();
}

// --- The Save / Load page ---

port::SlotView SavesAndScores::slotView(int number) const {
  const session::SlotSummary& slot = slots_.slot(number);
  port::SlotView view;
  // Set before the early return: a file that is not a save gives an unused slot that still tells
  // its reason.
  view.problem = slot.problem;
  if (!slot.state) return view;
  view.used = true;
  view.time = session::gameTimeText(slot.state->time_ns);
  view.place = session::placeText(slot.state->scene);
  // The page takes one colour index per pixel, 64,000 for 320 x 200, so the stored picture is
  // unpacked first.
  view.picture = session::unpackedPicture(slot.state->picture);
  return view;
}

std::string SavesAndScores::saveToSlot(int number) {
  if (!haveFolder_) return "No data folder to save in (HOME is not set)";
  // The shared pointer keeps this state alive and unchanged here until the slot is written.
  const std::shared_ptr<const session::SaveState> state = keys_.stateToSave();
  if (!state) return "Nothing to save yet";
  if (const Result<void> saved = slots_.save(number, *state); !saved) {
    warnings_ << "vexar: " << saved.reason() << std::endl;
    return saved.reason();
  }
  return "Saved in slot " + std::to_string(number);
}

Result<void> SavesAndScores::loadFromSlot(int number) {
  session::LoadedSlot state = slots_.load(number);
  if (!state) {
    // The details on the error output; the menu's two lines say it whole, in a player's words.
    warnings_ << "vexar: " << state.reason() << std::endl;
    return Failure{"Slot " + std::to_string(number) + " " + state.failure().told};
  }
  // Reached only with a state that was read whole, so a slot that fails to load leaves the running
  // game as it was.
  keys_.load(std::move(*state), "Loaded slot " + std::to_string(number));
  return {};
}

void SavesAndScores::addMenuEntries(port::PortMenu& menu) {
  // Set first, since fillScoresPage uses the pointer without a test.
  menu_ = &menu;
  port::SavesPageHooks hooks;
  hooks.slots = session::SaveSlots::kSlots;
  hooks.view = [this](int number) { return slotView(number); };
  hooks.save = [this](int number) { return saveToSlot(number); };
  hooks.load = [this](int number) { return loadFromSlot(number); };
  hooks.quickSave = [this] { return keys_.quickSaveNow(); };
  hooks.quickLoad = [this] { return keys_.quickLoadNow(); };
  // Kept as a member because drawOverMenu needs it later. It fills a page that addStandardPages
  // makes, so the standard pages come first.
  savesPage_ = std::make_unique<port::SavesPage>(menu, std::move(hooks));

  // The page must exist before fillScoresPage looks it up by id.
  addScoresPage(menu);
  fillScoresPage();
}

void SavesAndScores::drawOverMenu(port::Overlay& overlay) const {
  if (savesPage_) savesPage_->drawPicture(overlay);
}

// --- The High scores page ---

void SavesAndScores::fillScoresPage() {
  port::MenuPage& page = menu_->page(kScoresPage);
  // The page is filled again after each result, so the old lines go first.
  page.clear();
  const std::optional<std::filesystem::path> file = scores_.scoresFile();
  if (!file) {
    page.add(port::MenuEntry::info("No data folder: HOME is not set"));
    return;
  }
  const session::LoadedScores loaded = session::loadScores(*file);
  for (const std::string& warning : loaded.warnings) {
    warnings_ << "vexar: " << port::files::printable(warning) << std::endl;
  }
  // Every filling checks the listed runs again with checkEntry, so the page follows the capsules
  // as they are now and not an earlier verdict.
  const session::CheckedScores checked =
      session::checkScores(loaded.table, script::RunScores::checkEntry);
  // Runs the file lists whose capsules are gone or prove another end (vexar --scores says why).
  listScores(page, checked, "Not verified: see vexar --scores");
}

}  // namespace vexar::play
