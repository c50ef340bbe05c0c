// The verified high scores in the page (see page_scores.h).
#include "backends/web/page_scores.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/page_storage.h"
#include "port/play/scores_page.h"
#include "port/play/stored_records.h"
#include "port/script/run_scores.h"

namespace vexar::pc::web {

namespace {

// Borrowed, not owned: the menu must outlive every refresh, including one a PageScores destructor
// sets off. While it is null a fill returns before setting listedTable, so a later refresh tries
// again.
port::PortMenu* scoresMenu = nullptr;
std::optional<std::string> listedTable;  // the table's text the page lists, once filled

void fillScoresPage() {
  if (scoresMenu == nullptr) return;
  listedTable = storedText(play::kStoredScores).value_or("");
  port::MenuPage& page = scoresMenu->page(play::kScoresPage);
  page.clear();
  std::vector<std::string> warnings;
  const session::CheckedScores checked = play::checkedStoredScores(pageStore(), warnings);
  for (const std::string& warning : warnings) std::fprintf(stderr, "vexar: %s\n", warning.c_str());
  play::listScores(page, checked, "Not verified");
}

}  // namespace

void addPageScoresPage(port::PortMenu& menu) {
  scoresMenu = &menu;
  play::addScoresPage(menu);
}

void refreshPageScores() {
  // An unset listedTable differs from any text, even "", so the first call fills the page with no
  // table stored; after that, equal text skips the replays.
  if (listedTable != storedText(play::kStoredScores).value_or("")) fillScoresPage();
}

PageScores::PageScores(session::Session& session) : watch_(session) {}

PageScores::~PageScores() {
  // With no host left, the verdict goes to stderr only.
  if (waiting_) check(nullptr);
}

void PageScores::checkpoint(session::SessionHost& host) {
  // Tested before the watch is asked, so a run ending at 2.0 s is checked at the first checkpoint
  // from 2.1 s on, unless another ending comes sooner.
  if (waiting_ && host.hostNow_ns() - endedAt_ns_ >= kCheckAfter_ns) check(&host);
  std::optional<script::RunWatch::Ended> ended = watch_.checkpoint();
  if (!ended) return;
  if (waiting_) check(&host);  // one run's ending and its end at once: the first goes first
  waiting_ = std::move(ended);
  endedAt_ns_ = host.hostNow_ns();
  host.showMessage("Checking score " + std::to_string(waiting_->entry.score) + "...", kVerdict_ns);
}

void PageScores::check(session::SessionHost* host) {
  // Callers make sure a run is waiting; emptying waiting_ here keeps it from being checked twice.
  const script::RunWatch::Ended ended = std::move(*waiting_);
  waiting_.reset();
  const auto earlier = listed_.find(ended.run);
  script::RunScores::Outcome result =
      play::checkStoredRun(pageStore(), ended, earlier == listed_.end() ? "" : earlier->second);
  // Stored before the capsule's name may be replaced by display words below.
  if (result.listed) listed_[ended.run] = result.entry.capsule;
  // Not saved: the run is still the page's recording to download.
  if (result.unsaved) result.entry.capsule = "this page's recording (Download recording)";
  const std::string text = script::RunScores::describe(result);
  std::fprintf(stderr, "vexar: %s\n", text.c_str());
  if (host != nullptr) host->showMessage(text, kVerdict_ns);
  refreshPageScores();
}

}  // namespace vexar::pc::web
