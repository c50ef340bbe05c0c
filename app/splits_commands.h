#pragma once

#include <ostream>
#include <string>

namespace vexar::app {

// `vexar --splits-of CAPSULE`: replays the capsule headless, as --verify does, and prints the
// splits of the last run it plays (a run from Play to its end), one a line: the name, the time
// as the timer shows it and the game time from Play to the nanosecond. The exit status is
// --verify's: a capsule that does not verify has no splits to trust.
int printCapsuleSplits(const std::string& path, std::ostream& out, std::ostream& err);

// `vexar --export-splits FILE.lss [--game-speed slow|fast]`: the best run at that game speed as
// a LiveSplit splits file. 0; 1 when there is no best yet; 2 when the file cannot be written or
// there is no data folder.
int exportSplits(const std::string& path, int gameSpeed, std::ostream& out, std::ostream& err);

}  // namespace vexar::app
