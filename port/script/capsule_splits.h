#pragma once

#include <ostream>
#include <string>

#include "port/script/capsule_check.h"

namespace vexar::script {

// `vexar --splits-of CAPSULE`: replays the capsule headless, as --verify does, and prints the
// splits of the last run it plays (a run from Play to its end), one a line: the name, the time
// as the timer shows it and the game time from Play to the nanosecond. A capsule that does not
// verify has no splits to trust: its verdict's reason goes to `err`, and nothing to `out`.
CapsuleVerdict printCapsuleSplits(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace vexar::script
