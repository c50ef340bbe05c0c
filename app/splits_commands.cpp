/*
 * Gets split times out of runs, either by replaying a capsule under a timer or by exporting a
 * stored best run. Results go to one stream and problems to the other, and the return value is the
 * exit status.
 */
#include "app/splits_commands.h"

#include <cstdio>
#include <sstream>

#include "port/script/capsule_check.h"
#include "port/script/tokens.h"
#include "port/files/file_io.h"
#include "port/session/best_splits.h"
#include "port/session/run_timer.h"
#include "port/settings/paths.h"

namespace vexar::app {

int printCapsuleSplits(const std::string& path, std::ostream& out, std::ostream& err) {
  session::RunTimer timer;
  // The timer watches the replay through this callback, so its splits are complete only when the
  // verification returns; they are read only after a good verdict.
  const script::CapsuleVerdict verdict =
      script::verifyCapsuleFile(path, [&](const Game& game) { timer.observe(game); });
  if (!verdict.verified()) {
    err << verdict.reason;
    using Outcome = script::CapsuleVerdict::Outcome;
    return verdict.outcome == Outcome::CheckFailed ? 1
           : verdict.outcome == Outcome::NotACapsule ? 2
                                                      : 3;
  }
  // A verified run without splits is still a success and returns 0.
  if (timer.splits().empty()) out << "no splits: the run reached no sector's end\n";
  for (const session::Split& split : timer.splits()) {
    char line[96];
    std::snprintf(line, sizeof line, "%-10s %10s  %s\n", split.name.c_str(),
                  session::timerText(split.time_ns).c_str(),
                  script::formatSeconds(split.time_ns, 9).c_str());
    out << line;
  }
  return 0;
}

int exportSplits(const std::string& path, int gameSpeed, std::ostream& out, std::ostream& err) {
  const std::optional<std::filesystem::path> folder = port::dataFolder(port::processEnvironment());
  if (!folder) {
    err << "vexar: no data folder for the splits (HOME is not set)\n";
    return 2;
  }
  const session::LoadedBests loaded = session::loadBests(session::splitsFilePath(*folder));
  // A warning does not stop the export: it goes on with the bests that were loaded.
  if (loaded.warning) err << "vexar: " << *loaded.warning << "\n";
  const auto best = loaded.bests.find(gameSpeed);
  const char* speed = gameSpeed == 2 ? "Fast" : "Slow";
  if (best == loaded.bests.end()) {
    err << "vexar: no best run at " << speed << " yet: a verified run that nothing helped "
        << "makes one\n";
    return 1;
  }
  // An empty error means the file was replaced; only then is success reported.
  if (std::string error = port::files::replaceFile(path, session::lssText(best->second));
      !error.empty()) {
    err << "vexar: " << error << "\n";
    return 2;
  }
  out << "wrote the best run at " << speed << " (" << best->second.date << ") to " << path << "\n";
  return 0;
}

}  // namespace vexar::app
