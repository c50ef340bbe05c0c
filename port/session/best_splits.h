#pragma once

// The player's best run at each game speed, with its splits: `splits.toml` in the data folder,
// and beside it the capsule of that run (splits/best-slow.vxs, best-fast.vxs), which the ghost
// of "your best" replays. A run becomes the best only once its capsule has replayed to the end
// it states (verified) and only if nothing helped it (no save state, rewind, slow motion or
// frame advance). `vexar --splits` prints the bests; lssText exports one as a LiveSplit splits
// file.

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/pc/result.h"
#include "port/session/run_timer.h"

namespace vexar::session {

struct BestRun {
  int gameSpeed = 1;  // 1 Slow, 2 Fast
  std::vector<Split> splits;
  std::string date;     // when the run ended, 2026-12-22T10:52:18Z
  std::string capsule;  // the capsule that proves it

  bool operator==(const BestRun&) const = default;
};

// Whether a run with `splits` is better than one with `than`: it got further (more splits),
// or as far sooner.
bool betterSplits(const std::vector<Split>& splits, const std::vector<Split>& than);

std::filesystem::path splitsFilePath(const std::filesystem::path& dataFolder);
std::filesystem::path bestCapsulePath(const std::filesystem::path& dataFolder, int gameSpeed);

struct LoadedBests {
  std::map<int, BestRun> bests;  // by game speed
  bool writable = true;
  // One line when the file could not be taken: it was kept aside as splits.toml.bad (or
  // .bad.2, ...) and the bests start afresh.
  std::optional<std::string> warning;
};
LoadedBests loadBests(const std::filesystem::path& file);
// The bests of a table's text kept elsewhere (the page's storage); an empty text has none, and
// a text that is no table of splits says why.
Result<std::map<int, BestRun>> parseBests(const std::string& text);
std::string bestsToml(const std::map<int, BestRun>& bests);

// Enters a verified, unassisted run with its capsule's text: if it is better than the best of
// its speed, the capsule is written beside the table and the table rewritten, under the
// table's lock. True when it became the best; warnings (a file kept aside, a write that
// failed) go to `warnings`, one line each.
bool recordBest(const std::filesystem::path& dataFolder, BestRun run, const std::string& capsule,
                std::ostream& warnings);

// The bests as `vexar --splits` prints them.
std::string formatBests(const LoadedBests& loaded, const std::filesystem::path& file);
// `vexar --splits`: the bests of the data folder. Warnings about the file go to `err`; a
// failure (no data folder at all) is the program's to say.
Result<void> printBests(std::ostream& out, std::ostream& err);

// A best as a LiveSplit splits file (.lss, its XML with game time): one segment a split, the
// best's split times as its personal best and as each segment's best.
std::string lssText(const BestRun& best);
// `vexar --export-splits FILE.lss [--game-speed slow|fast]`: the best run at that game speed as
// a LiveSplit splits file. Warnings about the splits file go to `err`; a failure says why
// nothing was exported: there is no best yet (`noBestYet`), the file cannot be written, or
// there is no data folder.
struct SplitsNotExported {
  std::string reason;
  bool noBestYet = false;
};
Result<void, SplitsNotExported> exportSplits(const std::string& path, int gameSpeed,
                                             std::ostream& out, std::ostream& err);

}  // namespace vexar::session
