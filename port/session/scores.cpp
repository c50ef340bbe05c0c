#include "port/session/scores.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <system_error>

#include "port/files/file_io.h"
#include "port/files/file_lock.h"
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

std::string speedName(int gameSpeed) { return gameSpeed == 2 ? "Fast" : "Slow"; }

// Better first: the higher score, then the earlier run.
bool better(const ScoreEntry& a, const ScoreEntry& b) {
  if (a.score != b.score) return a.score > b.score;
  return a.date < b.date;
}

struct BadFile {
  std::string what;
};

[[noreturn]] void bad(std::string what) { throw BadFile{std::move(what)}; }

template <typename T>
T required(const toml::table& run, std::string_view key) {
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
  if (!play_s || !(*play_s >= 0)) bad("a run without a proper play_s");
  entry.play_s = *play_s;
  entry.capsule = required<std::string>(run, "capsule");
  return entry;
}

ScoresTable readTable(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '.')) > kMostDotsALine) {
      bad("a line with too many dots");
    }
  }
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& error) {
    bad("line " + std::to_string(error.source().begin.line) + ": " +
        std::string(error.description()));
  }
  for (const auto& [key, value] : document) {
    if (key.str() != "version" && key.str() != "run") {
      bad("an unknown key '" + std::string(key.str()) + "'");
    }
  }
  if (document["version"].value_exact<int64_t>() != kVersion) bad("no version = 1");
  ScoresTable table;
  if (const toml::node* runs = document.get("run")) {
    const toml::array* list = runs->as_array();
    if (list == nullptr) bad("run is not a list of runs");
    for (const toml::node& run : *list) {
      const toml::table* fields = run.as_table();
      if (fields == nullptr) bad("a run that is not a table");
      table.add(readRun(*fields));
    }
  }
  return table;
}

// The first of FILE.bad, FILE.bad.2, FILE.bad.3, ... that does not exist.
fs::path asideName(const fs::path& file) {
  fs::path aside = file;
  aside += ".bad";
  for (int n = 2; fs::exists(aside) || fs::is_symlink(aside); ++n) {
    aside = file;
    aside += ".bad." + std::to_string(n);
  }
  return aside;
}

}  // namespace

bool ScoresTable::add(const ScoreEntry& entry) {
  std::vector<ScoreEntry> same = list(entry.gameSpeed, entry.assisted);
  if (same.size() >= kKept && !better(entry, same.back())) return false;
  entries_.push_back(entry);
  std::stable_sort(entries_.begin(), entries_.end(), better);
  // Drop what fell off the end of its list.
  std::size_t kept = 0;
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

LoadedScores loadScores(const fs::path& file) {
  LoadedScores loaded;
  const port::files::ReadResult read = port::files::readFile(file, kLargestFile_bytes);
  std::string problem;
  switch (read.status) {
    case port::files::ReadResult::Status::Missing:
      return loaded;
    case port::files::ReadResult::Status::Failed:
      loaded.warning = file.string() + ": cannot read: " + read.error;
      loaded.writable = false;
      return loaded;
    case port::files::ReadResult::Status::TooLarge:
      problem = "larger than a scores table can be";
      break;
    case port::files::ReadResult::Status::Read:
      try {
        loaded.table = readTable(read.text);
        return loaded;
      } catch (const BadFile& error) {
        problem = error.what;
      }
      break;
  }
  // Kept aside, never thrown away: the player may want it back.
  const fs::path aside = asideName(file);
  std::error_code error;
  fs::rename(file, aside, error);
  if (error) {
    loaded.warning = file.string() + ": not a scores table (" + problem +
                     "), and it cannot be moved aside: " + error.message() +
                     "; the table is not written";
    loaded.writable = false;
  } else {
    loaded.warning = file.string() + ": not a scores table (" + problem + "); kept as " +
                     aside.string() + ", a new table starts";
  }
  return loaded;
}

std::string scoresToml(const ScoresTable& table) {
  toml::array runs;
  for (const ScoreEntry& entry : table.entries()) {
    runs.push_back(toml::table{{"score", static_cast<int64_t>(entry.score)},
                               {"sector", static_cast<int64_t>(entry.sector)},
                               {"speed", speedName(entry.gameSpeed)},
                               {"assisted", entry.assisted},
                               {"date", entry.date},
                               {"play_s", std::round(entry.play_s * 10) / 10},
                               {"capsule", entry.capsule}});
  }
  toml::table document{{"version", kVersion}};
  if (!runs.empty()) document.insert("run", std::move(runs));
  std::ostringstream text;
  text << "# VEXAR's verified high scores: each run's capsule replayed to the end it states.\n"
       << toml::toml_formatter(document) << "\n";
  return text.str();
}

std::string saveScores(const fs::path& file, const ScoresTable& table) {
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
    recorded.reason = loaded.warning.value_or(file.string() + ": cannot be read");
    return recorded;
  }
  if (loaded.warning) warnings << "vexar: " << *loaded.warning << "\n";
  ScoresTable table = loaded.table;
  if (!replacing.empty()) table.remove(replacing);
  if (!table.add(entry)) {
    recorded.outcome = Recorded::Outcome::NotListed;  // the earlier entry, if any, stays
    return recorded;
  }
  if (std::string error = saveScores(file, table); !error.empty()) {
    recorded.reason = std::move(error);
    return recorded;
  }
  recorded.outcome = Recorded::Outcome::Listed;
  return recorded;
}

std::string formatScores(const ScoresTable& table, const fs::path& file) {
  std::ostringstream text;
  text << "Verified high scores (" << file.string() << ")\n";
  for (const bool assisted : {false, true}) {
    if (assisted) text << "\nAssisted runs (save states or rewind used)\n";
    for (const int speed : {2, 1}) {
      text << "\n" << speedName(speed) << "\n";
      const std::vector<ScoreEntry> entries = table.list(speed, assisted);
      if (entries.empty()) text << "   none yet\n";
      int place = 0;
      for (const ScoreEntry& entry : entries) {
        char line[160];
        std::snprintf(line, sizeof line, "  %2d  %8d  sector %d  %8.1f s  %s  ", ++place,
                      static_cast<int>(entry.score), entry.sector, entry.play_s,
                      entry.date.c_str());
        text << line << entry.capsule << "\n";
      }
    }
  }
  return text.str();
}

int printScores(std::ostream& out, std::ostream& err) {
  const std::optional<fs::path> folder = port::dataFolder(port::processEnvironment());
  if (!folder) {
    err << "vexar: no data folder for the scores (neither XDG_DATA_HOME nor HOME is set)"
        << std::endl;
    return 2;
  }
  const fs::path file = scoresFilePath(*folder);
  const LoadedScores loaded = loadScores(file);
  if (loaded.warning) err << "vexar: " << *loaded.warning << std::endl;
  out << formatScores(loaded.table, file);
  return 0;
}

}  // namespace vexar::session
