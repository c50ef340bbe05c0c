#include "port/session/scores.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <sstream>
#include <system_error>

#include "port/files/file_io.h"
#include "port/files/file_lock.h"
#include "port/files/printable.h"
#include "port/settings/paths.h"

namespace vexar::session {

namespace {

namespace fs = std::filesystem;

constexpr int64_t kVersion = 1;
// Far more than ten runs a list take; a larger file is not ours.
constexpr std::size_t kLargestFile_bytes = 1u << 20;
// A statement with this many dots is no scores line: refused before the parser's recursion
// (dotted keys nest a table a dot) can run deep.
constexpr std::size_t kMostDotsALine = 32;

// Any speed other than 2 is written as Slow, and readRun turns the two names back into 2 and 1.
std::string speedName(int gameSpeed) { return gameSpeed == 2 ? "Fast" : "Slow"; }

// Better first: the higher score, then the earlier run.
bool better(const ScoreEntry& a, const ScoreEntry& b) {
  // Dates compare as strings, so "earlier" matches time only for a fixed-width form with the year
  // first. Two entries equal in both fields are not better than each other, as sorting requires.
  if (a.score != b.score) return a.score > b.score;
  return a.date < b.date;
}

struct BadRun {
  std::string what;
};

[[noreturn]] void bad(std::string what) { throw BadRun{std::move(what)}; }

template <typename T>
T required(const toml::table& run, std::string_view key) {
  // value_exact converts nothing: a score written as 5.0 is refused, not rounded.
  const std::optional<T> value = run[key].value_exact<T>();
  if (!value) bad("a run without a proper " + std::string(key));
  return *value;
}

ScoreEntry readRun(const toml::table& run) {
  static constexpr std::string_view kKeys[] = {"score", "sector", "speed",  "assisted",
                                               "date",  "play_s", "capsule"};
  for (const auto& [key, value] : run) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key.str()) == std::end(kKeys)) {
      bad("a run with an unknown key '" + std::string(key.str()) + "'");
    }
  }
  ScoreEntry entry;
  const int64_t score = required<int64_t>(run, "score");
  const int64_t sector = required<int64_t>(run, "sector");
  if (score < 0 || score > INT32_MAX) bad("a score out of range");
  if (sector < 0 || sector > 4) bad("a sector out of range");
  entry.score = static_cast<int32_t>(score);
  entry.sector = static_cast<int>(sector);
  const std::string speed = required<std::string>(run, "speed");
  if (speed != "Slow" && speed != "Fast") bad("a speed that is neither Slow nor Fast");
  entry.gameSpeed = speed == "Fast" ? 2 : 1;
  entry.assisted = required<bool>(run, "assisted");
  entry.date = required<std::string>(run, "date");
  const std::optional<double> play_s = run["play_s"].value<double>();
  // A run of a year is longer than any: a larger time is no game time.
  if (!play_s || !(*play_s >= 0) || *play_s > 365.0 * 24 * 3600) {
    bad("a run without a proper play_s");
  }
  // Game times are kept to the millisecond, as they are written.
  entry.play_s = static_cast<double>(std::llround(*play_s * 1000)) / 1000;
  entry.capsule = required<std::string>(run, "capsule");
  return entry;
}

// A part of the file: the lines before its first [[run]] (the version), or one [[run]] and the
// lines after it up to the next. Each is read on its own, so that a run hand-edited into
// something else, even into bad TOML, costs that run alone.
struct Part {
  int firstLine = 1;
  std::string text;
};

bool startsARun(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && line.substr(start).rfind("[[run]]", 0) == 0;
}

std::vector<Part> partsOf(const std::string& text) {
  std::vector<Part> parts(1);
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + at, end - at);
    ++number;
    if (startsARun(line)) parts.push_back(Part{number, {}});
    parts.back().text.append(line);
    at = end;
  }
  return parts;
}

// Reads the table into `loaded`, a warning for each thing left out ("PATH:LINE: what").
void readTable(const std::string& text, const std::string& name, LoadedScores& loaded) {
  auto leaveOut = [&](int line, const std::string& what) {
    // The file's own text (a key, a TOML error quoting it) is shown, never obeyed, by a terminal.
    loaded.warnings.push_back(
        port::files::printable(name + ":" + std::to_string(line) + ": " + what + "; left out"));
    loaded.partsLeftOut = true;
  };
  const std::vector<Part> parts = partsOf(text);
  // A file without this program's version line is not a table it wrote: nothing in it is taken.
  if (parts[0].text.find("version") == std::string::npos) {
    loaded.warnings.push_back(name + ": not a scores table (no version = 1)");
    loaded.partsLeftOut = true;
    return;
  }
  bool versionSeen = false;
  for (const Part& part : parts) {
    const bool header = &part == &parts[0];
    // A line with this many dots is no scores line: refused before the parser's recursion
    // (dotted keys nest a table a dot) can run deep.
    std::istringstream lines(part.text);
    int number = part.firstLine;
    bool tooDeep = false;
    for (std::string line; std::getline(lines, line); ++number) {
      if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '.')) > kMostDotsALine) {
        leaveOut(number, "a line with too many dots");
        tooDeep = true;
        break;
      }
    }
    if (tooDeep) continue;
    toml::table document;
    try {
      document = toml::parse(part.text);
    } catch (const toml::parse_error& error) {
      leaveOut(
          part.firstLine + static_cast<int>(error.source().begin.line) - 1,
          std::string(error.description()) +
              (header ? "" : " (in the run from line " + std::to_string(part.firstLine) + ")"));
      continue;
    }
    auto lineOf = [&](const toml::node& node) {
      const auto line = node.source().begin.line;
      return line > 0 ? part.firstLine + static_cast<int>(line) - 1 : part.firstLine;
    };
    for (const auto& [key, value] : document) {
      if (key.str() == "version" && header) {
        if (value.value_exact<int64_t>() != kVersion) {
          loaded.warnings.push_back(name + ":" + std::to_string(lineOf(value)) +
                                    ": not a scores table of this version (version = 1)");
          loaded.partsLeftOut = true;
          loaded.table = ScoresTable();
          return;
        }
        versionSeen = true;
      } else if (key.str() == "run") {
        const toml::array* runs = value.as_array();
        if (runs == nullptr) {
          leaveOut(lineOf(value), "run is not a list of runs");
          continue;
        }
        for (const toml::node& run : *runs) {
          const toml::table* fields = run.as_table();
          try {
            if (fields == nullptr) bad("a run that is not a table");
            loaded.table.add(readRun(*fields));
          } catch (const BadRun& error) {
            leaveOut(lineOf(run), error.what);
          }
        }
      } else {
        leaveOut(lineOf(value), "an unknown key '" + std::string(key.str()) + "'");
      }
    }
  }
  if (!versionSeen) {
    // Not a table this program wrote: nothing in it is taken.
    loaded.warnings.push_back(name + ": not a scores table (no version = 1)");
    loaded.partsLeftOut = true;
    loaded.table = ScoresTable();
  }
}

// A game time as the exact decimal of its milliseconds: 4.9, 81.25, 12.0.
std::string secondsText(double seconds) {
  const long long ms = std::llround(seconds * 1000);
  std::string text = std::to_string(ms / 1000) + ".";
  std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  return text + fraction;
}

}  // namespace

bool ScoresTable::add(const ScoreEntry& entry) {
  std::vector<ScoreEntry> same = list(entry.gameSpeed, entry.assisted);
  // The list comes out best first, so back() is its weakest entry. A newcomer that only ties with
  // it is turned away from a full list.
  if (same.size() >= kKept && !better(entry, same.back())) return false;
  entries_.push_back(entry);
  std::stable_sort(entries_.begin(), entries_.end(), better);
  // Drop what fell off the end of its list.
  std::size_t kept = 0;
  // Counts while it erases, which works because the entries are visited best first. Entries of
  // other lists are kept without being counted.
  std::erase_if(entries_, [&](const ScoreEntry& e) {
    if (e.gameSpeed != entry.gameSpeed || e.assisted != entry.assisted) return false;
    return ++kept > kKept;
  });
  return true;
}

bool ScoresTable::remove(const std::string& capsule) {
  return std::erase_if(entries_, [&](const ScoreEntry& e) { return e.capsule == capsule; }) > 0;
}

std::vector<ScoreEntry> ScoresTable::list(int gameSpeed, bool assisted) const {
  std::vector<ScoreEntry> result;
  for (const ScoreEntry& entry : entries_) {
    if (entry.gameSpeed == gameSpeed && entry.assisted == assisted) result.push_back(entry);
  }
  return result;
}

fs::path scoresFilePath(const fs::path& dataFolder) { return dataFolder / "scores.toml"; }

LoadedScores parseScores(const std::string& text, const std::string& name) {
  LoadedScores loaded;
  if (text.size() > kLargestFile_bytes) {
    loaded.warnings.push_back(name + ": larger than a scores table can be; not read");
    loaded.partsLeftOut = true;
  } else if (!text.empty()) {
    readTable(text, name, loaded);
  }
  return loaded;
}

LoadedScores loadScores(const fs::path& file) {
  LoadedScores loaded;
  const port::files::ReadResult read = port::files::readFile(file, kLargestFile_bytes);
  switch (read.status) {
    case port::files::ReadResult::Status::Missing:
      break;
    case port::files::ReadResult::Status::Failed:
      loaded.warnings.push_back(file.string() + ": cannot read: " + read.error);
      loaded.writable = false;
      break;
    case port::files::ReadResult::Status::TooLarge:
      loaded.warnings.push_back(file.string() + ": larger than a scores table can be; not read");
      loaded.partsLeftOut = true;
      break;
    case port::files::ReadResult::Status::Read:
      readTable(read.text, file.string(), loaded);
      break;
  }
  return loaded;
}

std::string scoresToml(const ScoresTable& table) {
  std::ostringstream text;
  text << "# VEXAR's verified high scores: each run's capsule replayed to the end it states.\n"
       << "version = " << kVersion << "\n";
  for (const ScoreEntry& entry : table.entries()) {
    const toml::table run{{"score", static_cast<int64_t>(entry.score)},
                          {"sector", static_cast<int64_t>(entry.sector)},
                          {"speed", speedName(entry.gameSpeed)},
                          {"assisted", entry.assisted},
                          {"date", entry.date},
                          {"capsule", entry.capsule}};
    // The game time is written by hand, as the exact decimal of its milliseconds: a float
    // formatted whole would be 4.9000000000000004.
    text << "\n[[run]]\n"
         << toml::toml_formatter(run) << "\nplay_s = " << secondsText(entry.play_s) << "\n";
  }
  return text.str();
}

Result<void> saveScores(const fs::path& file, const ScoresTable& table) {
  return port::files::replaceFile(file, scoresToml(table));
}

Recorded recordScore(const fs::path& file, const ScoreEntry& entry, std::ostream& warnings,
                     const std::string& replacing) {
  Recorded recorded;
  const port::files::FileLock lock(file);
  if (!lock.held()) {
    recorded.reason = lock.reason();
    return recorded;
  }
  LoadedScores loaded = loadScores(file);
  if (!loaded.writable) {
    recorded.reason =
        loaded.warnings.empty() ? file.string() + ": cannot be read" : loaded.warnings.front();
    return recorded;
  }
  for (const std::string& warning : loaded.warnings) warnings << "vexar: " << warning << "\n";
  if (loaded.partsLeftOut) {
    // What was left out is the player's: the file is kept whole beside the new table.
    const fs::path aside = port::files::asideName(file);
    std::error_code error;
    fs::copy_file(file, aside, error);
    if (error) {
      recorded.reason = file.string() + ": cannot keep it aside before writing the table (" +
                        error.message() + ")";
      return recorded;
    }
    warnings << "vexar: " << file.string() << ": kept whole as " << aside.string()
             << "; the table goes on with the runs that could be read\n";
  }
  ScoresTable table = loaded.table;
  if (!replacing.empty()) table.remove(replacing);
  if (!table.add(entry)) {
    recorded.outcome = Recorded::Outcome::NotListed;  // the earlier entry, if any, stays
    return recorded;
  }
  if (const Result<void> saved = saveScores(file, table); !saved) {
    recorded.reason = saved.reason();
    return recorded;
  }
  recorded.outcome = Recorded::Outcome::Listed;
  return recorded;
}

namespace {

// The runs of a table sorted by their checks' results (one an entry, in its order).
CheckedScores sortedByChecks(const std::vector<ScoreEntry>& entries,
                             const std::vector<Result<void>>& stands) {
  CheckedScores checked;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!stands[i]) {
      checked.unverified.push_back({entries[i], stands[i].reason()});
    } else {
      checked.verified.add(entries[i]);
    }
  }
  return checked;
}

}  // namespace

CheckedScores checkScores(const ScoresTable& table, const RunCheck& check) {
  const std::vector<ScoreEntry>& entries = table.entries();
  std::vector<std::future<Result<void>>> checks;
  checks.reserve(entries.size());
  for (const ScoreEntry& entry : entries) {
    checks.push_back(std::async(std::launch::async, [&check, &entry] { return check(entry); }));
  }
  std::vector<Result<void>> stands;
  for (std::future<Result<void>>& each : checks) stands.push_back(each.get());
  return sortedByChecks(entries, stands);
}

CheckedScores checkScoresInTurn(const ScoresTable& table, const RunCheck& check) {
  std::vector<Result<void>> stands;
  for (const ScoreEntry& entry : table.entries()) stands.push_back(check(entry));
  return sortedByChecks(table.entries(), stands);
}

std::string formatScores(const CheckedScores& scores, const fs::path& file) {
  auto line = [](std::ostringstream& text, const char* place, const ScoreEntry& entry) {
    char figures[96];
    std::snprintf(figures, sizeof figures, "  %2s  %8d  sector %d  %8.1f s  ", place,
                  static_cast<int>(entry.score), entry.sector, entry.play_s);
    text << figures << port::files::printable(entry.date) << "  "
         << port::files::printable(entry.capsule);
  };
  std::ostringstream text;
  text << "Verified high scores (" << port::files::printable(file.string()) << ")\n";
  for (const bool assisted : {false, true}) {
    if (assisted) text << "\nAssisted runs (save states, rewind, slow motion or frame advance used)\n";
    for (const int speed : {2, 1}) {
      text << "\n" << speedName(speed) << "\n";
      const std::vector<ScoreEntry> entries = scores.verified.list(speed, assisted);
      if (entries.empty()) text << "   none yet\n";
      int place = 0;
      for (const ScoreEntry& entry : entries) {
        line(text, std::to_string(++place).c_str(), entry);
        text << "\n";
      }
    }
  }
  if (!scores.unverified.empty()) {
    text << "\nNot verified (in the file, but their capsules do not prove them)\n";
    for (const CheckedScores::Unverified& run : scores.unverified) {
      line(text, "-", run.entry);
      text << "\n        " << speedName(run.entry.gameSpeed)
           << (run.entry.assisted ? ", assisted" : "") << ": " << port::files::printable(run.reason)
           << "\n";
    }
  }
  return text.str();
}

Result<void> printScores(std::ostream& out, std::ostream& err, const RunCheck& check) {
  const std::optional<fs::path> folder = port::dataFolder(port::processEnvironment());
  if (!folder) {
    return Failure{"no data folder for the scores (neither XDG_DATA_HOME nor HOME is set)"};
  }
  const fs::path file = scoresFilePath(*folder);
  const LoadedScores loaded = loadScores(file);
  for (const std::string& warning : loaded.warnings) {
    err << "vexar: " << port::files::printable(warning) << std::endl;
  }
  out << formatScores(checkScores(loaded.table, check), file);
  return {};
}

}  // namespace vexar::session
