/*
 * Times a run against the best one at its game speed and races a ghost beside it. Each checkpoint
 * feeds the timer; when the run's start time changes, the best is loaded and then the ghost
 * opened, in that order, because the ghost "best" depends on there being a best. The overlay's
 * view is filled from that state on request. The menu's entries change the options in place, then
 * save them through the host's callback. The folder records read the bests and capsules from the
 * data folder.
 */
#include "port/play/practice.h"

#include <algorithm>

#include "port/files/file_io.h"
#include "port/menu/standard_pages.h"

namespace vexar::play {

namespace {

constexpr std::string_view kGhostOff = "Off";
constexpr std::string_view kGhostBest = "Your best";

bool isFile(const std::string& ghost) { return ghost != "off" && ghost != "best"; }

// A capsule of hours of play is a few megabytes; a larger file is no capsule of ours.
constexpr std::size_t kLargestCapsule_bytes = 64u << 20;
// The newest runs of the scores the menu offers as ghosts.
constexpr std::size_t kMenuCapsules = 6;

}  // namespace

// The file is read again at each call, so a best written since the last run is found. No folder
// and no entry for this speed give the same answer: no best.
std::optional<session::BestRun> FolderRecords::best(int gameSpeed) {
  if (!folder_) return std::nullopt;
  session::LoadedBests loaded = session::loadBests(session::splitsFilePath(*folder_));
  const auto found = loaded.bests.find(gameSpeed);
  if (found == loaded.bests.end()) return std::nullopt;
  return found->second;
}

// The best's capsule goes through capsule() like any other, so it has the same size limit and the
// same wording when it cannot be read.
Result<PracticeRecords::Capsule> FolderRecords::bestCapsule(int gameSpeed) {
  if (!folder_) return Failure{"no data folder for the best run"};
  return capsule(session::bestCapsulePath(*folder_, gameSpeed).string());
}

std::vector<std::string> FolderRecords::ghosts() {
  std::vector<std::filesystem::path> kept;
  std::error_code error;
  if (!folder_) return {};
  // With the error code given, a missing capsules folder makes an end iterator instead of an
  // exception, and the list comes back empty.
  for (const auto& entry : std::filesystem::directory_iterator(*folder_ / "capsules", error)) {
    if (entry.path().extension() == ".vxs") kept.push_back(entry.path());
  }
  // An ascending sort over reverse iterators leaves the greatest name first. The digits run from
  // year to second in fixed widths, so the order of names is the order of time.
  std::sort(kept.rbegin(), kept.rend());  // run-YYYYMMDD-HHMMSS: newest first
  std::vector<std::string> newest;
  // Both limits are needed: of nine capsules the first six are offered, of four all four.
  for (std::size_t i = 0; i < kept.size() && i < kMenuCapsules; ++i) {
    newest.push_back(kept[i].string());
  }
  return newest;
}

Result<PracticeRecords::Capsule> FolderRecords::capsule(const std::string& ghost) {
  // The id is a path, used as it stands and not joined to the data folder. The limit, 64u << 20,
  // is 67,108,864 bytes.
  const port::files::ReadResult read = port::files::readFile(ghost, kLargestCapsule_bytes);
  if (read.status != port::files::ReadResult::Status::Read) {
    return Failure{ghost + ": cannot be read" + (read.error.empty() ? "" : ": " + read.error)};
  }
  return Capsule{ghost, read.text};
}

Practice::Practice(session::Session& session, Options options)
    : session_(session), options_(std::move(options)) {
  // The session reaches this object by its address from here on, so it has to stay where it is;
  // copying is deleted.
  session.addObserver(this);
  // Reads options_ because the parameter has been moved from. The capsule is remembered apart from
  // the setting, so that the menu still offers it after the player picks another ghost.
  if (isFile(options_.ghost)) ghostFile_ = options_.ghost;
}

Practice::~Practice() = default;

void Practice::checkpoint() {
  timer_.observe(session_.game());
  // The start time tells one run from the next: while it stays the same, nothing is read from the
  // records again.
  if (timer_.begun() && timer_.start_ns() != runStart_ns_) {
    // A new run: the best as it stands now (the run before may have become it).
    runStart_ns_ = timer_.start_ns();
    loadBest();
    openGhost();
  }
}

void Practice::openGhost() {
  if (options_.ghost == "off" || options_.records == nullptr) {
    race_.reset();
    raced_.clear();
    return;
  }
  // "Your best" is the best of the game's speed as it stands at this run's start.
  const bool best = options_.ghost == "best";
  // best_ was loaded at the run's start, so a best made during this run counts from the next one.
  if (best && !best_) {
    race_.reset();  // no best at this speed yet: nothing to race
    raced_.clear();
    return;
  }
  const std::string raced = best ? "best-" + std::to_string(timer_.gameSpeed()) : options_.ghost;
  // A capsule that is already open is kept for the next run. The best is opened anew each time,
  // since "best-2" can name a different run than it did before.
  if (race_ && raced_ == raced && !best) return;
  // Dropped before the new one is opened: after a failure race_ must be null, both for the warning
  // below and so that the next run tries again.
  race_.reset();
  raced_ = raced;
  const Result<PracticeRecords::Capsule> capsule =
      best ? options_.records->bestCapsule(timer_.gameSpeed())
           : options_.records->capsule(options_.ghost);
  // Reading and opening can each fail; `error` ends with the reason of the step that did.
  std::string error = capsule ? "" : capsule.reason();
  if (capsule) {
    Result<std::unique_ptr<script::GhostRace>> opened =
        script::GhostRace::open(capsule->text, capsule->name, options_.ghostMode);
    if (opened) {
      race_ = std::move(*opened);
    } else {
      error = opened.reason();
    }
  }
  if (!race_ && options_.warnings != nullptr) {
    *options_.warnings << "vexar: no ghost: " << error << std::endl;
  }
}

void Practice::setGhost(const std::string& choice) {
  options_.ghost = choice;
  runStart_ns_ = -1;  // the ghost starts with the next run, or this one again
  // Without this, choosing the capsule already raced would meet the early return in openGhost and
  // keep the old race.
  race_.reset();
  raced_.clear();
  // Before a run has begun there is nothing to race yet; checkpoint() opens the ghost when one
  // does.
  if (timer_.begun()) openGhost();
}

void Practice::restored() { timer_.restored(session_.game()); }

void Practice::loadBest() {
  best_.reset();
  if (options_.records != nullptr) best_ = options_.records->best(timer_.gameSpeed());
}

// Timer lines are appended and the ghost is set only when there is one, so the caller passes an
// empty view for each picture.
void Practice::fillView(port::PracticeView& view) {
  if (race_ && timer_.begun()) {
    if (const std::optional<script::GhostState> ghost =
            race_->follow(session_.game(), timer_.start_ns())) {
      const pc::ImageBuffer& image = script::ghostImage(session_.game(), *ghost);
      port::GhostFigure figure{ghost->heroX, ghost->heroY, image.width(), image.height(), {}};
      // Row by row, so pixel (x, y) lands at y * width + x: in a figure 16 wide, (3, 2) is number
      // 35.
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          figure.pixels.push_back(static_cast<uint8_t>(image.pixel(x, y)));
        }
      }
      view.ghost = std::move(figure);
    }
  }
  // Stands after the ghost's part, so a ghost is shown with the timer switched off.
  if (!options_.timer || !timer_.begun()) return;
  const int64_t now_ns = session_.game().pc.clock.now_ns();
  view.timer.push_back({"Time", session::timerText(timer_.elapsed_ns(now_ns)), "", false});
  const auto& splits = timer_.splits();
  for (std::size_t i = 0; i < splits.size(); ++i) {
    port::TimerLine line{splits[i].name, session::timerText(splits[i].time_ns), "", false};
    // A split is compared only with the one at the same position and of the same name, so a best
    // with fewer or other splits leaves the difference blank. A split at 62 s against 65 s gives
    // -3 s and is ahead; an equal time is not.
    if (best_ && i < best_->splits.size() && best_->splits[i].name == splits[i].name) {
      const int64_t difference_ns = splits[i].time_ns - best_->splits[i].time_ns;
      line.difference = session::differenceText(difference_ns);
      line.ahead = difference_ns < 0;
    }
    view.timer.push_back(std::move(line));
  }
}

void Practice::addMenuEntries(port::PortMenu& menu) {
  port::MenuPage& page = menu.page(port::kPracticePage);
  // Off, the best at the game's speed, the capsule named for this run or in the settings, and
  // the others the host keeps (the window: the newest runs the scores kept, capsules/).
  std::vector<std::string> ghosts{std::string(kGhostOff), std::string(kGhostBest)};
  // Cleared so that adding the entries again does not list a capsule twice. The capsule named for
  // this run comes first, and is skipped if the records list it as well.
  files_.clear();
  if (!ghostFile_.empty()) files_.push_back(ghostFile_);
  if (options_.records != nullptr) {
    for (std::string& kept : options_.records->ghosts()) {
      if (kept != ghostFile_) files_.push_back(std::move(kept));
    }
  }
  for (const std::string& file : files_) {
    ghosts.push_back(std::filesystem::path(file).filename().string());
  }
  // Both functions hold `this`, and the one that changes the ghost also holds the menu by
  // reference, so the entry must not be used after either is gone.
  page.add(port::MenuEntry::choice(
      std::string(kGhostEntry), ghosts,
      {[this] {
         if (options_.ghost == "off") return std::string(kGhostOff);
         if (options_.ghost == "best") return std::string(kGhostBest);
         return std::filesystem::path(options_.ghost).filename().string();
       },
       [this, &menu](const std::string& name) {
         // The menu hands back the name it shows, the last part of the path; files_ turns it into
         // the full id that the records can read.
         std::string choice = name == kGhostOff ? "off" : "best";
         for (const std::string& file : files_) {
           if (std::filesystem::path(file).filename() == name) choice = file;
         }
         // The ghost changes before the setting is saved: if saving fails, the choice still holds
         // in this session and the status line says why it was not kept.
         setGhost(choice);
         if (!options_.save) return;
         if (const Result<void> saved = options_.save("play.ghost", choice); !saved) {
           menu.setStatus(saved.reason());
         } else {
           menu.clearStatus();
         }
       }}));
  page.add(port::MenuEntry::toggle(
      std::string(kTimerEntry), {[this] { return options_.timer; },
                           [this, &menu](const bool& on) {
                             // As with the ghost, the change takes effect first and a failed save
                             // only sets the status.
                             options_.timer = on;
                             if (!options_.save) return;
                             if (const Result<void> saved =
                                     options_.save("play.timer", on ? "true" : "false");
                                 !saved) {
                               menu.setStatus(saved.reason());
                             } else {
                               menu.clearStatus();
                             }
                           }}));
}

}  // namespace vexar::play
