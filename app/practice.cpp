/*
 * Times the current run and compares its splits with the best run at the same game speed.
 * checkpoint() feeds the timer and loads the best when a run begins; fillView() turns both into
 * lines to show, and the menu entry switches them on and off.
 */
#include "app/practice.h"

#include "port/menu/standard_pages.h"

namespace vexar::app {

Practice::Practice(session::Session& session, Options options)
    : session_(session), options_(std::move(options)) {
  session.addObserver(this);
}

Practice::~Practice() = default;

void Practice::checkpoint() {
  timer_.observe(session_.game());
  // The start time identifies the run, so the file is read once a run, not at each checkpoint.
  if (timer_.begun() && timer_.start_ns() != runStart_ns_) {
    // A new run: the best as it stands now (the run before may have become it).
    runStart_ns_ = timer_.start_ns();
    loadBest();
  }
}

void Practice::restored() { timer_.restored(session_.game()); }

// The old best is dropped first: without a data folder or a run at this speed, there is nothing to
// compare with.
void Practice::loadBest() {
  best_.reset();
  if (!options_.dataFolder) return;
  session::LoadedBests loaded = session::loadBests(session::splitsFilePath(*options_.dataFolder));
  const auto found = loaded.bests.find(timer_.gameSpeed());
  if (found != loaded.bests.end()) best_ = found->second;
}

void Practice::fillView(port::PracticeView& view) {
  if (!options_.timer || !timer_.begun()) return;
  const int64_t now_ns = session_.game().pc.clock.now_ns();
  view.timer.push_back({"Time", session::timerText(timer_.elapsed_ns(now_ns)), "", false});
  const auto& splits = timer_.splits();
  for (std::size_t i = 0; i < splits.size(); ++i) {
    port::TimerLine line{splits[i].name, session::timerText(splits[i].time_ns), "", false};
    // Splits are compared only where position and name both match.
    if (best_ && i < best_->splits.size() && best_->splits[i].name == splits[i].name) {
      // Negative means faster: 61 s against 63 s gives -2 s, ahead; equal times are not.
      const int64_t difference_ns = splits[i].time_ns - best_->splits[i].time_ns;
      line.difference = session::differenceText(difference_ns);
      line.ahead = difference_ns < 0;
    }
    view.timer.push_back(std::move(line));
  }
}

// The entry keeps references to this object and the menu, so both must outlive it.
void Practice::addMenuEntries(port::PortMenu& menu) {
  port::MenuPage& page = menu.page(port::kPracticePage);
  page.add(port::MenuEntry::toggle(
      "Timer and splits", {[this] { return options_.timer; },
                           [this, &menu](const bool& on) {
                             // Changed before saving, so it holds for this run even if the save
                             // fails.
                             options_.timer = on;
                             if (!options_.save) return;
                             if (std::optional<std::string> status =
                                     options_.save("play.timer", on ? "true" : "false")) {
                               menu.setStatus(*status);
                             } else {
                               menu.clearStatus();
                             }
                           }}));
}

}  // namespace vexar::app
