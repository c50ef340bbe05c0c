/*
 * Keeps the best run of each game speed in a TOML table and shows it as plain text or as LiveSplit
 * XML. Reading ends in readBests, whose checks throw BadFile; parseBests and loadBests catch it
 * and hand their callers a Failure or a warning instead. recordBest loads, compares, writes the
 * capsule and then the table, all under one lock, so that two processes taking the lock cannot
 * overwrite each other's result. Printing and exporting also go through loadBests, so they too can
 * cause a bad file to be moved aside.
 */
#include "port/session/best_splits.h"

#include <toml++/toml.h>

#include <sstream>
#include <system_error>

#include "port/files/file_io.h"
#include "port/files/file_lock.h"
#include "port/settings/paths.h"

namespace vexar::session {

namespace {

namespace fs = std::filesystem;

constexpr int64_t kVersion = 1;
constexpr std::size_t kLargestFile_bytes = 1u << 16;  // two runs of four splits
// Indexed by game speed, hence the empty entry at 0. These are both the table's keys and part of
// the capsule file names, so changing one orphans existing files.
constexpr std::string_view kSpeedKeys[] = {"", "slow", "fast"};

std::string speedName(int gameSpeed) { return gameSpeed == 2 ? "Fast" : "Slow"; }

// Carries the reason out of the nested readers. It does not derive from std::exception, so a
// caller of readBests has to catch this type by name.
struct BadFile {
  std::string what;
};
[[noreturn]] void bad(std::string what) { throw BadFile{std::move(what)}; }

// Reads one speed's table strictly: value_exact converts nothing, so a time written as 1.0 is
// refused like a missing one. A single bad value rejects the whole file, not just this best.
BestRun readBest(const toml::table& table, int gameSpeed) {
  BestRun best;
  best.gameSpeed = gameSpeed;
  const std::optional<std::string> date = table["date"].value_exact<std::string>();
  const std::optional<std::string> capsule = table["capsule"].value_exact<std::string>();
  const toml::array* names = table["names"].as_array();
  const toml::array* times = table["splits_ns"].as_array();
  if (!date || !capsule || names == nullptr || times == nullptr) bad("a best without its fields");
  // The two arrays are parallel, name i belonging to time i, so their lengths must agree. Empty
  // arrays pass and give a best without splits.
  if (names->size() != times->size() || names->size() > std::size(kSplitNames)) {
    bad("a best whose names and splits do not match");
  }
  // Starting at 0 makes the check in the loop refuse negative times as well as times that go
  // backwards: 5, 5 passes, 5, 4 does not. The segment times in lssText rely on this order to be
  // no less than zero.
  int64_t last_ns = 0;
  for (std::size_t i = 0; i < names->size(); ++i) {
    const std::optional<std::string> name = (*names)[i].value_exact<std::string>();
    const std::optional<int64_t> time_ns = (*times)[i].value_exact<int64_t>();
    if (!name || !time_ns || *time_ns < last_ns) bad("a split that is not a name and a time");
    best.splits.push_back({*name, *time_ns});
    last_ns = *time_ns;
  }
  best.date = *date;
  best.capsule = *capsule;
  return best;
}

// Throws BadFile for anything it does not know, so a file with extra keys is not read and later
// rewritten without them.
std::map<int, BestRun> readBests(const std::string& text) {
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& error) {
    bad("line " + std::to_string(error.source().begin.line) + ": " +
        std::string(error.description()));
  }
  // An absent version, or one that is not an integer, is an empty optional, which compares unequal
  // to kVersion and fails here too.
  if (document["version"].value_exact<int64_t>() != kVersion) bad("no version = 1");
  std::map<int, BestRun> bests;
  for (const auto& [key, value] : document) {
    if (key.str() == "version") continue;
    const toml::table* table = value.as_table();
    int gameSpeed = 0;
    // gameSpeed stays 0 when the key names neither speed, and the check below turns that into a
    // failure.
    for (int speed : {1, 2}) {
      if (key.str() == kSpeedKeys[speed]) gameSpeed = speed;
    }
    if (table == nullptr || gameSpeed == 0) bad("an unknown key '" + std::string(key.str()) + "'");
    bests[gameSpeed] = readBest(*table, gameSpeed);
  }
  return bests;
}

// "hh:mm:ss.fffffff", as LiveSplit writes its times.
std::string lssTime(int64_t time_ns) {
  // Worked through: 3,723,456,789,000 ns is 37,234,567,890 ticks, which gives 01:02:03.4567890.
  // Anything below one tick is dropped, and the hours are not wrapped at 24.
  const int64_t ticks = time_ns / 100;  // its unit: 100 ns
  char text[40];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%07lld",
                static_cast<long long>(ticks / 36'000'000'000),
                static_cast<long long>(ticks / 600'000'000 % 60),
                static_cast<long long>(ticks / 10'000'000 % 60),
                static_cast<long long>(ticks % 10'000'000));
  return text;
}

// Works on single bytes and replaces only ASCII ones, so the multi-byte characters of a UTF-8 name
// pass through unchanged.
std::string xmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

// Progress counts before time: three splits ending at 90 s beat two ending at 40 s. With equal
// counts only the last split decides, and a tie is not better, so the earlier run keeps its place.
// Two empty lists are a tie as well, which also keeps back() off an empty vector.
bool betterSplits(const std::vector<Split>& splits, const std::vector<Split>& than) {
  if (splits.size() != than.size()) return splits.size() > than.size();
  return !splits.empty() && splits.back().time_ns < than.back().time_ns;
}

fs::path splitsFilePath(const fs::path& dataFolder) { return dataFolder / "splits.toml"; }

fs::path bestCapsulePath(const fs::path& dataFolder, int gameSpeed) {
  return dataFolder / "splits" /
         ("best-" + std::string(kSpeedKeys[gameSpeed == 2 ? 2 : 1]) + ".vxs");
}

// Empty text means that nothing has been stored yet and is no error. Unlike loadBests, this has no
// file to move aside, so the caller decides what becomes of a bad text.
Result<std::map<int, BestRun>> parseBests(const std::string& text) {
  if (text.empty()) return std::map<int, BestRun>{};
  if (text.size() > kLargestFile_bytes) return Failure{"larger than a table of splits can be"};
  try {
    return readBests(text);
  } catch (const BadFile& error) {
    return Failure{error.what};
  }
}

// Sorts the outcomes by what may happen to the file next. A missing file is an ordinary empty
// start; a file that cannot be read stays where it is; one that was read but makes no sense, or is
// too large, is renamed. The bests are empty in all of these cases, so callers that write must
// look at writable.
LoadedBests loadBests(const fs::path& file) {
  LoadedBests loaded;
  const port::files::ReadResult read = port::files::readFile(file, kLargestFile_bytes);
  std::string problem;
  switch (read.status) {
    case port::files::ReadResult::Status::Missing:
      return loaded;
    case port::files::ReadResult::Status::Failed:
      loaded.warning = file.string() + ": cannot read: " + read.error;
      // The file may hold good bests that just cannot be read now, so it must not be replaced by a
      // fresh table.
      loaded.writable = false;
      return loaded;
    case port::files::ReadResult::Status::TooLarge:
      problem = "larger than a table of splits can be";
      break;
    case port::files::ReadResult::Status::Read:
      try {
        // If readBests throws, the assignment never happens and the bests stay empty.
        loaded.bests = readBests(read.text);
        return loaded;
      } catch (const BadFile& error) {
        problem = error.what;
      }
      break;
  }
  const fs::path aside = port::files::asideName(file);
  std::error_code error;
  fs::rename(file, aside, error);
  if (error) {
    loaded.warning = file.string() + ": not a table of splits (" + problem +
                     "), and it cannot be moved aside: " + error.message() + "; it is not written";
    // The bad file is still in its place, and writing would destroy the only copy.
    loaded.writable = false;
  } else {
    loaded.warning = file.string() + ": not a table of splits (" + problem + "); kept as " +
                     aside.string() + ", the bests start afresh";
  }
  return loaded;
}

// Writes the form that readBests accepts, with names and times as parallel arrays. The heading
// line is a TOML comment, which the parser skips.
std::string bestsToml(const std::map<int, BestRun>& bests) {
  toml::table document{{"version", kVersion}};
  for (const auto& [gameSpeed, best] : bests) {
    toml::array names;
    toml::array times;
    for (const Split& split : best.splits) {
      names.push_back(split.name);
      times.push_back(split.time_ns);
    }
    document.insert(kSpeedKeys[gameSpeed == 2 ? 2 : 1],
                    toml::table{{"date", best.date},
                                {"capsule", best.capsule},
                                {"names", std::move(names)},
                                {"splits_ns", std::move(times)}});
  }
  std::ostringstream text;
  text << "# VEXAR's best runs per game speed, verified: the game time from Play of each split.\n"
       << toml::toml_formatter(document) << "\n";
  return text.str();
}

bool recordBest(const fs::path& dataFolder, BestRun run, const std::string& capsule,
                std::ostream& warnings) {
  const fs::path file = splitsFilePath(dataFolder);
  // Taken before the load and held until return: the comparison below is only valid while no other
  // holder of the lock can change the table.
  const port::files::FileLock lock(file);
  if (!lock.held()) {
    warnings << "vexar: " << lock.reason() << "\n";
    return false;
  }
  LoadedBests loaded = loadBests(file);
  if (loaded.warning) warnings << "vexar: " << *loaded.warning << "\n";
  if (!loaded.writable) return false;
  const auto earlier = loaded.bests.find(run.gameSpeed);
  // A run that is merely as good returns false without a warning; it is not an error.
  if (earlier != loaded.bests.end() && !betterSplits(run.splits, earlier->second.splits)) {
    return false;
  }
  // Without an earlier best the comparison above is skipped, so a run with no splits has to be
  // stopped here.
  if (run.splits.empty()) return false;
  // The capsule first: a table never names a capsule that is not there.
  run.capsule = bestCapsulePath(dataFolder, run.gameSpeed).string();
  if (const Result<void> written = port::files::replaceFile(run.capsule, capsule); !written) {
    warnings << "vexar: " << written.reason() << "\n";
    return false;
  }
  // Only this speed's entry changes; the other one goes back into the file as it was loaded.
  loaded.bests[run.gameSpeed] = run;
  if (const Result<void> written = port::files::replaceFile(file, bestsToml(loaded.bests));
      !written) {
    warnings << "vexar: " << written.reason() << "\n";
    return false;
  }
  return true;
}

std::string formatBests(const LoadedBests& loaded, const fs::path& file) {
  std::ostringstream text;
  text << "Best runs, verified (" << file.string() << ")\n";
  // Fast is listed first, and a speed without a best still gets its heading.
  for (const int speed : {2, 1}) {
    text << "\n" << speedName(speed) << "\n";
    const auto found = loaded.bests.find(speed);
    if (found == loaded.bests.end()) {
      text << "   none yet\n";
      continue;
    }
    for (const Split& split : found->second.splits) {
      char line[80];
      std::snprintf(line, sizeof line, "  %-10s %10s\n", split.name.c_str(),
                    timerText(split.time_ns).c_str());
      text << line;
    }
    text << "  " << found->second.date << "  " << found->second.capsule << "\n";
  }
  return text.str();
}

// A bad or unreadable file is no failure here: the warning goes to err and the list is printed
// with no bests in it.
Result<void> printBests(std::ostream& out, std::ostream& err) {
  const std::optional<fs::path> folder = port::dataFolder(port::processEnvironment());
  if (!folder) return Failure{"no data folder for the splits (HOME is not set)"};
  const fs::path file = splitsFilePath(*folder);
  const LoadedBests loaded = loadBests(file);
  if (loaded.warning) err << "vexar: " << *loaded.warning << "\n";
  out << formatBests(loaded, file);
  return {};
}

Result<void, SplitsNotExported> exportSplits(const std::string& path, int gameSpeed,
                                             std::ostream& out, std::ostream& err) {
  const std::optional<fs::path> folder = port::dataFolder(port::processEnvironment());
  if (!folder) return SplitsNotExported{"no data folder for the splits (HOME is not set)"};
  const LoadedBests loaded = loadBests(splitsFilePath(*folder));
  if (loaded.warning) err << "vexar: " << *loaded.warning << "\n";
  const auto best = loaded.bests.find(gameSpeed);
  if (best == loaded.bests.end()) {
    // The only failure with noBestYet set, so a caller can tell an empty record from a folder or
    // write problem.
    return SplitsNotExported{"no best run at " + speedName(gameSpeed) +
                                 " yet: a verified run that nothing helped makes one",
                             true};
  }
  if (const Result<void> written = port::files::replaceFile(path, lssText(best->second));
      !written) {
    return SplitsNotExported{written.reason()};
  }
  out << "wrote the best run at " << speedName(gameSpeed) << " (" << best->second.date << ") to "
      << path << "\n";
  return {};
}

// Describes the best as a file with a single attempt; the id 1 in each segment's history refers to
// that attempt. Only the split names need escaping, since speedName returns one of two fixed words
// and the times are digits and punctuation.
std::string lssText(const BestRun& best) {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<Run version=\"1.7.0\">\n"
      << "  <GameIcon />\n"
      << "  <GameName>VEXAR</GameName>\n"
      << "  <CategoryName>" << speedName(best.gameSpeed) << "</CategoryName>\n"
      << "  <Metadata>\n"
      << "    <Run id=\"\" />\n"
      << "    <Platform usesEmulator=\"False\">PC</Platform>\n"
      << "    <Region />\n"
      << "    <Variables />\n"
      << "  </Metadata>\n"
      << "  <Offset>00:00:00</Offset>\n"
      << "  <AttemptCount>1</AttemptCount>\n"
      << "  <AttemptHistory>\n"
      << "    <Attempt id=\"1\">\n";
  // The last split is the time of the whole run. A best without splits leaves the attempt without
  // a time.
  if (!best.splits.empty()) {
    xml << "      <GameTime>" << lssTime(best.splits.back().time_ns) << "</GameTime>\n";
  }
  xml << "    </Attempt>\n"
      << "  </AttemptHistory>\n"
      << "  <Segments>\n";
  // Split times count from the start of the run, segment times from the split before: splits at 60
  // s and 150 s give segments of 60 s and 90 s.
  int64_t previous_ns = 0;
  for (const Split& split : best.splits) {
    xml << "    <Segment>\n"
        << "      <Name>" << xmlEscaped(split.name) << "</Name>\n"
        << "      <Icon />\n"
        << "      <SplitTimes>\n"
        << "        <SplitTime name=\"Personal Best\">\n"
        << "          <GameTime>" << lssTime(split.time_ns) << "</GameTime>\n"
        << "        </SplitTime>\n"
        << "      </SplitTimes>\n"
        << "      <BestSegmentTime>\n"
        << "        <GameTime>" << lssTime(split.time_ns - previous_ns) << "</GameTime>\n"
        << "      </BestSegmentTime>\n"
        << "      <SegmentHistory>\n"
        << "        <Time id=\"1\">\n"
        << "          <GameTime>" << lssTime(split.time_ns - previous_ns) << "</GameTime>\n"
        << "        </Time>\n"
        << "      </SegmentHistory>\n"
        << "    </Segment>\n";
    previous_ns = split.time_ns;
  }
  xml << "  </Segments>\n"
      << "  <AutoSplitterSettings />\n"
      << "</Run>\n";
  return xml.str();
}

}  // namespace vexar::session
