/*
 * Replays a capsule with a run timer watching each checkpoint, then prints the timer's splits if
 * the capsule verified and the verdict's reason if not.
 */
#include "port/script/capsule_splits.h"

#include <cstdio>

#include "port/script/tokens.h"
#include "port/session/run_timer.h"

namespace vexar::script {

CapsuleVerdict printCapsuleSplits(const std::string& path, std::ostream& out, std::ostream& err) {
  session::RunTimer timer;
  // The timer fills while the verdict is still open, so no split may be printed before the check
  // below.
  CapsuleVerdict verdict = verifyCapsuleFile(path, [&](const Game& game) { timer.observe(game); });
  if (!verdict.verified()) {
    err << verdict.reason;
    return verdict;
  }
  if (timer.splits().empty()) out << "no splits: the run reached no sector's end\n";
  for (const session::Split& split : timer.splits()) {
    char line[96];
    std::snprintf(line, sizeof line, "%-10s %10s  %s\n", split.name.c_str(),
                  session::timerText(split.time_ns).c_str(),
                  formatSeconds(split.time_ns, 9).c_str());
    out << line;
  }
  return verdict;
}

}  // namespace vexar::script
