/*
 * Builds the High scores page in two steps. addScoresPage() registers the page without entries and
 * links it from the main page, and listScores() then appends the rows from scores already checked.
 * Both use the same page name, so the link leads to the page registered here. listScores() only
 * adds and clears nothing, so filling a page twice would repeat its rows.
 */
#include "port/play/scores_page.h"

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "port/menu/standard_pages.h"

namespace vexar::play {

namespace {

std::string speedName(int gameSpeed) { return gameSpeed == 2 ? "Fast" : "Slow"; }

}  // namespace

void addScoresPage(port::PortMenu& menu) {
  menu.addPage(std::string(kScoresPage), "High scores");
  port::MenuPage& main = menu.page(port::PortMenu::kMainPage);
  std::size_t after = main.entries().size();
  // The last link to the saves page decides the position: found at index 3, it gives 4. Without
  // one, `after` keeps the entry count and the link goes to the end.
  for (std::size_t i = 0; i < main.entries().size(); ++i) {
    const auto* link = std::get_if<port::LinkEntry>(&main.entries()[i].kind);
    if (link != nullptr && link->page == port::kSavesPage) after = i + 1;
  }
  main.insert(after, port::MenuEntry::link("High scores", std::string(kScoresPage)));
}

void listScores(port::MenuPage& page, const session::CheckedScores& checked,
                std::string_view unverifiedHeading) {
  page.add(port::MenuEntry::info("Runs replayed and verified"));
  for (const bool assisted : {false, true}) {
    for (const int speed : {2, 1}) {
      page.add(port::MenuEntry::heading(speedName(speed) + (assisted ? ", assisted" : "")));
      const std::vector<session::ScoreEntry> entries = checked.verified.list(speed, assisted);
      if (entries.empty()) page.add(port::MenuEntry::info("none yet"));
      int place = 0;
      for (const session::ScoreEntry& entry : entries) {
        // With 32-bit ints the longest text is 11 + 1 + 11 + 9 + 11 = 43 characters, so 48 holds
        // it with its terminator.
        char label[48];
        std::snprintf(label, sizeof label, "%2d %8d  sector %d", ++place,
                      static_cast<int>(entry.score), entry.sector);
        page.add(port::MenuEntry::info(label, entry.date.substr(0, 10)));
      }
    }
  }
  if (checked.unverified.empty()) return;
  page.add(port::MenuEntry::heading(std::string(unverifiedHeading)));
  for (const session::CheckedScores::Unverified& run : checked.unverified) {
    char label[48];
    std::snprintf(label, sizeof label, " - %8d  sector %d", static_cast<int>(run.entry.score),
                  run.entry.sector);
    page.add(port::MenuEntry::info(label, speedName(run.entry.gameSpeed)));
  }
}

}  // namespace vexar::play
