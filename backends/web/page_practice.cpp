// Practice in the page (see page_practice.h).
#include "backends/web/page_practice.h"

#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "backends/web/page_menu.h"
#include "backends/web/page_scores.h"
#include "backends/web/page_storage.h"
#include "backends/web/web_backend.h"
#include "port/menu/standard_pages.h"
#include "port/play/scores_page.h"

namespace vexar::pc::web {

namespace {

constexpr const char* kSharedGhost = "Shared run";

play::Practice* runningPractice = nullptr;
std::string playState;  // what vexar_play_state last returned

void appendJson(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  out += '"';
}

std::optional<play::PracticeRecords::Capsule> shared;

}  // namespace

PagePractice::PagePractice(session::Session& session, port::PortMenu& menu)
    : menu_(menu), records_(std::make_unique<play::StoredRecords>(pageStore())) {
  if (shared) records_->offer(kSharedGhost, *shared);
  const port::Settings& settings = pageSettings();
  play::Practice::Options options;
  options.timer = settings.play.timer;
  // A capsule's path means nothing in the page: only off and the best are kept.
  options.ghost = settings.play.ghost == "best" ? "best" : "off";
  options.records = records_.get();
  options.ghostMode = script::GhostMode::Stepping;
  options.save = [](const std::string& name, const std::string& value) -> Result<void> {
    // The shared run is raced for this visit: the file keeps off or best.
    if (name == "play.ghost" && value != "off" && value != "best") return {};
    return savePageSetting(name, value);
  };
  practice_ = std::make_unique<play::Practice>(session, std::move(options));
  practice_->addMenuEntries(menu_);
  runningPractice = practice_.get();
}

PagePractice::~PagePractice() {
  runningPractice = nullptr;
  port::MenuPage& page = menu_.page(port::kPracticePage);
  page.remove(std::string(play::Practice::kGhostEntry));
  page.remove(std::string(play::Practice::kTimerEntry));
}

void fillPagePractice(port::PracticeView& view) {
  view.timer.clear();
  view.ghost.reset();
  if (runningPractice != nullptr) runningPractice->fillView(view);
}

void keepSharedGhost(const std::string& text, const std::string& name) {
  shared = play::PracticeRecords::Capsule{name.empty() ? "the shared run" : name, text};
}

}  // namespace vexar::pc::web

extern "C" {

// The timer's lines, the ghost and the rows of the High scores page, as JSON: for the browser
// test and the player's curiosity. {"timer":[{"label","time","difference","ahead"}...],
// "ghost":{"x","y"} or null,"scores":["row",...]}
EMSCRIPTEN_KEEPALIVE const char* vexar_play_state() {
  using namespace vexar;
  port::PracticeView view;
  pc::web::fillPagePractice(view);
  std::string& out = pc::web::playState;
  out = "{\"timer\":[";
  for (const port::TimerLine& line : view.timer) {
    if (out.back() != '[') out += ',';
    out += "{\"label\":";
    pc::web::appendJson(out, line.label);
    out += ",\"time\":";
    pc::web::appendJson(out, line.time);
    out += ",\"difference\":";
    pc::web::appendJson(out, line.difference);
    out += std::string(",\"ahead\":") + (line.ahead ? "true" : "false") + "}";
  }
  out += "],\"ghost\":";
  out += view.ghost ? "{\"x\":" + std::to_string(view.ghost->x) +
                          ",\"y\":" + std::to_string(view.ghost->y) + "}"
                    : std::string("null");
  out += ",\"scores\":[";
  port::PortMenu& menu = pc::web::pagePortMenu();
  pc::web::refreshPageScores();
  for (const port::MenuEntry& entry : menu.page(play::kScoresPage).entries()) {
    if (out.back() != '[') out += ',';
    pc::web::appendJson(out, entry.label);
  }
  out += "]}";
  return out.c_str();
}

}  // extern "C"
