#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vexar::session {

// One verified run in the high-score table.
struct ScoreEntry {
  int32_t score = 0;
  int sector = 0;         // the sector reached (4: the control centre)
  int gameSpeed = 1;      // 1 Slow, 2 Fast
  bool assisted = false;  // save states or rewind were used: listed apart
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
  ScoresTable table;
  // False when the file is there but could be neither read nor moved aside: then nothing may be
  // written over it.
  bool writable = true;
  // One line when the file could not be taken: it was kept aside as scores.toml.bad (or .bad.2,
  // ...: an older one is never overwritten) and the table starts empty.
  std::optional<std::string> warning;
};

// Reads the table; no file is an empty table. A file that is not a scores table (bad TOML, a
// value of the wrong kind, an unknown version, hand-edited into something else) is moved aside,
// never thrown away.
LoadedScores loadScores(const std::filesystem::path& file);

// The table as TOML, and written atomically (a new file renamed over the old one). Returns an
// empty string, or the one-line reason it could not be written.
std::string scoresToml(const ScoresTable& table);
std::string saveScores(const std::filesystem::path& file, const ScoresTable& table);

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

// The tables as `vexar --scores` prints them.
std::string formatScores(const ScoresTable& table, const std::filesystem::path& file);

// `vexar --scores`: the table of the data folder ($XDG_DATA_HOME/vexar, else
// ~/.local/share/vexar). Returns the exit status: 0, or 2 when there is no data folder at all.
int printScores(std::ostream& out, std::ostream& err);

}  // namespace vexar::session
