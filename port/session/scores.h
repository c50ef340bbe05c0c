#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/pc/result.h"

namespace vexar::session {

// One verified run in the high-score table.
struct ScoreEntry {
  int32_t score = 0;
  int sector = 0;         // the sector reached (4: the control centre)
  int gameSpeed = 1;      // 1 Slow, 2 Fast
  bool assisted = false;  // something helped the run (session::Assists): listed apart
  std::string date;       // when the run ended, 2026-12-22T10:52:18Z
  double play_s = 0;      // game time of the whole run
  std::string capsule;    // the capsule that proves it

  bool operator==(const ScoreEntry&) const = default;
};

// The verified high scores: the ten best of each game speed, and apart from them the ten best
// of each speed among assisted runs. Ties go to the earlier run.
class ScoresTable {
 public:
  static constexpr std::size_t kKept = 10;

  // Adds a run; false when it is not among the ten best of its list (and the table is as it was).
  bool add(const ScoreEntry& entry);
  // Takes out the entry that names `capsule`; false when there is none.
  bool remove(const std::string& capsule);
  // One list, best first.
  std::vector<ScoreEntry> list(int gameSpeed, bool assisted) const;
  const std::vector<ScoreEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<ScoreEntry> entries_;
};

// scores.toml in the data folder.
std::filesystem::path scoresFilePath(const std::filesystem::path& dataFolder);

struct LoadedScores {
  // The runs that could be read.
  ScoresTable table;
  // What of the file is not in the table, one line each, by its line: "PATH:LINE: a run with
  // an unknown key 'cheat'; left out". A file that cannot be read, or is no scores table of
  // this version, is one line for the whole.
  std::vector<std::string> warnings;
  // Something of the file is not in the table: before the table is written, the file is kept
  // whole as scores.toml.bad (or .bad.2, ...: an older one is never overwritten).
  bool partsLeftOut = false;
  // False when the file is there but cannot be read at all: nothing may be written over it.
  bool writable = true;
};

// Reads the table, changing nothing on disk (a read-only command may read it); no file is an
// empty table. Each run is read on its own: one that is not a run (bad TOML, a value of the
// wrong kind, an unknown key, hand-edited into something else) is left out with a warning by
// its line, and the others stand.
LoadedScores loadScores(const std::filesystem::path& file);

// The same of a table's text kept elsewhere (the page's storage), named `name` in warnings; an
// empty text is an empty table.
LoadedScores parseScores(const std::string& text, const std::string& name);

// The table as TOML, and written atomically (a new file renamed over the old one); a failure is
// the one-line reason it could not be written.
std::string scoresToml(const ScoresTable& table);
Result<void> saveScores(const std::filesystem::path& file, const ScoresTable& table);

// What became of a run entered into the table.
struct Recorded {
  enum class Outcome {
    Listed,     // it made its list, and the table on disk says so
    NotListed,  // the table on disk holds ten better runs of its list
    NotSaved,   // the table could not be read or written: `reason` says why
  };
  Outcome outcome = Outcome::NotSaved;
  std::string reason;
};

// Enters a verified run into the table in `file`, holding the file's lock (port/files) across
// the read, the change and the write, so that the entries another copy of the game made in the
// meantime stay. Warnings about the file (an entry set aside) go to `warnings`, one line each.
// `replacing` names the capsule of an entry the run made before (a run that reached the ending
// and played on): that entry goes if the new one is listed, so that one run stands once.
Recorded recordScore(const std::filesystem::path& file, const ScoreEntry& entry,
                     std::ostream& warnings, const std::string& replacing = {});

// Whether a listed run stands: its capsule replays to the entry's score, or a failure that says
// why not (its capsule is gone, damaged, or replays to another end). The replay is the
// program's, handed in.
using RunCheck = std::function<Result<void>(const ScoreEntry& entry)>;

// A table as it stands once every run's capsule has been replayed.
struct CheckedScores {
  ScoresTable verified;
  struct Unverified {
    ScoreEntry entry;
    std::string reason;
  };
  std::vector<Unverified> unverified;  // best first
};

// Checks every run of `table` (side by side, a thread each: a capsule replays in milliseconds).
CheckedScores checkScores(const ScoresTable& table, const RunCheck& check);
// The same one run after another, on this thread (a host with one: the page).
CheckedScores checkScoresInTurn(const ScoresTable& table, const RunCheck& check);

// The tables as `vexar --scores` prints them: the verified lists, then the runs that do not
// stand, each with its reason. Text from the file is printed with its control characters
// escaped.
std::string formatScores(const CheckedScores& scores, const std::filesystem::path& file);

// `vexar --scores`: the table of the data folder ($XDG_DATA_HOME/vexar, else
// ~/.local/share/vexar), each run checked by `check`; the file is only read. Warnings about the
// file go to `err`; a failure (no data folder at all) is the program's to say.
Result<void> printScores(std::ostream& out, std::ostream& err, const RunCheck& check);

}  // namespace vexar::session
