/*
 * Turns the program's arguments into an Options, or into a failure of one line, and builds the
 * help text from the same table of flags. parsedCommandLine() looks up each argument in kFlags,
 * lets the flag's `take` store its value in the Options, and notes the flag in a GivenFlags. Only
 * when every argument has been read do checkRun() and checkFiles() judge the combination, since
 * flags may come in any order. A refusal at any of these steps is thrown as a UsageError, and
 * parseCommandLine() makes the failure of it.
 */
#include "app/command_line.h"

#include <system_error>
#include <utility>
#include <vector>

#include "port/display/output_geometry.h"
#include "port/display/palette.h"
#include "port/files/same_file.h"
#include "port/script/tokens.h"

#ifndef VEXAR_VERSION
// Used only when the build defines no version of its own; versionText() joins it to a string, so
// it must expand to one.
#define VEXAR_VERSION "1.0.0"
#endif

namespace vexar::app {

namespace {

// A command line that cannot be run: thrown by the checks below, at any depth, and caught by
// parseCommandLine alone, which returns it as its failure.
struct UsageError {
  std::string message;
};

// `[[noreturn]]` lets callers such as choice() end on this call without returning a value after
// it.
[[noreturn]] void usageError(std::string message) { throw UsageError{std::move(message)}; }

// The kinds of run. Each flag belongs to some of them; a flag given in a run it does not belong
// to is refused.
enum Run : unsigned {
  // Each run is one bit, so that a flag can belong to several runs by OR and checkRun() can test
  // membership with a single AND.
  kWindow = 1,        // play in the window (no flag chooses it)
  kHeadless = 2,      // --headless
  kShowSettings = 4,  // --show-settings
  kVerify = 8,        // --verify
  kScores = 16,       // --scores
  kSplits = 32,       // --splits, --splits-of, --export-splits
  // The sum of the bits above (1 + 2 + 4 + 8 + 16 + 32). A further run would take bit 64 and raise
  // this to 127, or --help and --version would not belong to it.
  kEveryRun = 63,
};

// The settings a flag can override serve the window, and --show-settings shows them.
constexpr unsigned kSettingRuns = kWindow | kShowSettings;

// One row of kFlags. The rows use designated initializers, which must keep the order of these
// fields; a field left out keeps the default given here.
struct Flag {
  std::string_view name = {};
  std::string_view value = {};  // what --help calls the flag's value; empty: it takes none
  std::string_view help = {};   // its line in --help
  unsigned runs = 0;            // the runs it belongs to
  // The run named here must also be in `runs`, or checkRun() would refuse the flag in the very run
  // it chooses. Zero: the flag leaves the choice to others.
  unsigned chooses = 0;         // the run it chooses, if any
  // Stores the flag's effect in the options; `name` is there for error messages, and `value` is
  // empty for a flag that takes none. It is called without a null check, so each row has to set
  // it. As a plain function pointer it accepts only lambdas that capture nothing.
  void (*take)(Options& options, std::string_view name, std::string_view value) = nullptr;
  std::string_view heading = {};  // a heading in --help before this flag
  std::string_view shortName = {};  // its one-letter spelling ("-h"), if it has one
};

// Both bounds are allowed values. The range is checked on the 64-bit number, before it is narrowed
// to int: with 1-100, 4294967297 is refused and not wrapped round to 1.
int wholeNumber(std::string_view name, std::string_view text, int low, int high) {
  const std::optional<int64_t> number = script::parseWholeNumber(text);
  if (!number || *number < low || *number > high) {
    usageError(std::string(name) + " takes a whole number " + std::to_string(low) + "-" +
               std::to_string(high) + ", not " + script::quotedWord(text));
  }
  return static_cast<int>(*number);
}

// Looks `text` up with `found`, which returns an optional, and returns what that holds; the return
// type follows from it, so one template serves scaling modes, palettes and voices. `names` appears
// only in the message.
template <typename Found>
auto choice(std::string_view name, std::string_view text, Found found, std::string_view names) {
  if (auto value = found(text)) return *value;
  usageError(std::string(name) + " takes one of " + std::string(names) + "; not " +
             script::quotedWord(text));
}

// Every flag, in the order of --help.
const Flag kFlags[] = {
    {.name = "--fullscreen",
     .help = "start in fullscreen (Alt+Enter or F11 toggles it)",
     .runs = kSettingRuns,
     .take = [](Options& o, auto, auto) { o.fullscreen = true; },
     .heading = "In the window (each over the settings file, for this run only):"},
    {.name = "--scaling",
     .value = "MODE",
     .help = "sharp (default), integer, square or smooth",
     .runs = kSettingRuns,
     .take =
         [](Options& o, std::string_view n, std::string_view v) {
           o.scaling = choice(n, v, port::findScaling, port::kScalingNameList);
         }},
    {.name = "--integer-scale",
     .help = "the same as --scaling integer",
     .runs = kSettingRuns,
     .take = [](Options& o, auto, auto) { o.scaling = port::ScalingMode::Integer; }},
    {.name = "--scale",
     .value = "N",
     .help = "open the window at N times 320 x 240 (1-10; default 3)",
     .runs = kSettingRuns,
     .take = [](Options& o, std::string_view n,
                std::string_view v) { o.windowScale = wholeNumber(n, v, port::kWindowScaleMinimum,
                                                              port::kWindowScaleMaximum); }},
    {.name = "--palette",
     .value = "NAME",
     .help = "cga1 (default), cga0, mode5, *-bright, green, amber, white",
     .runs = kSettingRuns | kHeadless,
     .take =
         [](Options& o, std::string_view n, std::string_view v) {
           // Called only for its refusal of an unknown name: the palette found is dropped, and the
           // options keep the name itself.
           choice(n, v, port::findPalette, port::paletteNameList());
           o.palette = std::string(v);
         }},
    {.name = "--scanlines",
     .help = "darken every other line of the picture, as on a monitor",
     .runs = kSettingRuns,
     .take = [](Options& o, auto, auto) { o.scanlines = true; }},
    {.name = "--mute",
     .help = "play without sound",
     .runs = kSettingRuns,
     .take = [](Options& o, auto, auto) { o.mute = true; }},
    {.name = "--volume",
     .value = "0-100",
     .help = "sound volume in percent (default 100)",
     .runs = kSettingRuns,
     .take = [](Options& o, std::string_view n,
                std::string_view v) { o.volume_percent = wholeNumber(n, v, 0, 100); }},
    {.name = "--voice",
     .value = "NAME",
     .help = "the speaker's sound: clean (default), speaker or raw",
     .runs = kSettingRuns | kHeadless,
     .take =
         [](Options& o, std::string_view n, std::string_view v) {
           o.voice = choice(n, v, port::findVoice, port::kVoiceNameList);
         }},
    {.name = "--record",
     .value = "FILE",
     .help = "play, and write every key with its game time to FILE",
     .runs = kWindow | kHeadless,
     .take = [](Options& o, auto, std::string_view v) { o.recordPath = v; }},
    {.name = "--replay",
     .value = "FILE",
     .help = "play the keys of a script in the window, in real time",
     .runs = kWindow,
     .take = [](Options& o, auto, std::string_view v) { o.replayPath = v; }},
    {.name = "--speed",
     .value = "N",
     .help = "with --replay: replay at N times real time (1-100)",
     .runs = kWindow,
     .take = [](Options& o, std::string_view n,
                std::string_view v) { o.replaySpeed = wholeNumber(n, v, 1, 100); }},

    {.name = "--ghost",
     .value = "CAPSULE",
     .help = "race the run of a capsule: its hero shown where it was",
     .runs = kWindow | kHeadless,
     .take = [](Options& o, auto, std::string_view v) { o.ghostPath = v; }},

    {.name = "--headless",
     .help = "run without a window or sound device; needs a script",
     .runs = kHeadless,
     .chooses = kHeadless,
     .take = [](Options& o, auto, auto) { o.headless = true; },
     .heading = "Headless (--palette, --voice and --record serve here too):"},
    {.name = "--script",
     .value = "FILE",
     .help = "the script a headless run plays",
     .runs = kHeadless,
     .take = [](Options& o, auto, std::string_view v) { o.scriptPath = v; }},
    {.name = "--tones",
     .value = "FILE.csv",
     .help = "write every tone that sounded as CSV",
     .runs = kHeadless,
     .take = [](Options& o, auto, std::string_view v) { o.tonesPath = v; }},
    {.name = "--wav",
     .value = "FILE.wav",
     .help = "write the sound as a 48 kHz 16-bit mono WAV file",
     .runs = kHeadless,
     .take = [](Options& o, auto, std::string_view v) { o.wavPath = v; }},

    {.name = "--config",
     .value = "FILE",
     .help = "the settings file to read and save, instead of vexar.toml",
     .runs = kSettingRuns | kHeadless,
     .take = [](Options& o, auto, std::string_view v) { o.configPath = v; },
     .heading = "Settings:"},
    {.name = "--no-config",
     .help = "read no settings file: the defaults and the flags only",
     .runs = kSettingRuns | kHeadless,
     .take = [](Options& o, auto, auto) { o.noConfig = true; }},
    {.name = "--show-settings",
     .help = "print the settings, each with where it came from, and exit",
     .runs = kShowSettings,
     .chooses = kShowSettings,
     .take = [](Options& o, auto, auto) { o.showSettings = true; }},

    {.name = "--verify",
     .value = "CAPSULE",
     .help = "replay a recorded run; exit 0 only if its final state holds",
     .runs = kVerify,
     .chooses = kVerify,
     .take = [](Options& o, auto, std::string_view v) { o.verifyPath = v; },
     .heading = "Runs and scores:"},
    {.name = "--scores",
     .help = "print the table of verified high scores and exit",
     .runs = kScores,
     .chooses = kScores,
     .take = [](Options& o, auto, auto) { o.scores = true; }},

    {.name = "--splits",
     .help = "print the best runs' splits at each game speed and exit",
     .runs = kSplits,
     .chooses = kSplits,
     .take = [](Options& o, auto, auto) { o.splits = true; }},
    {.name = "--splits-of",
     .value = "CAPSULE",
     .help = "replay a recorded run and print its splits",
     .runs = kSplits,
     .chooses = kSplits,
     .take = [](Options& o, auto, std::string_view v) { o.splitsOfPath = v; }},
    {.name = "--export-splits",
     .value = "LSS",
     .help = "write the best run's splits as a LiveSplit splits file",
     .runs = kSplits,
     .chooses = kSplits,
     .take = [](Options& o, auto, std::string_view v) { o.exportSplitsPath = v; }},
    {.name = "--game-speed",
     .value = "SPEED",
     .help = "with --export-splits: the best at slow or fast (default)",
     .runs = kSplits,
     .take =
         [](Options& o, std::string_view n, std::string_view v) {
           // The match is exact, so "Fast" is refused. The speed is kept as a number, 2 for fast
           // and 1 for slow, in line with the default of 2 in Options.
           if (v != "slow" && v != "fast") {
             usageError(std::string(n) + " takes slow or fast, not " + script::quotedWord(v));
           }
           o.exportGameSpeed = v == "fast" ? 2 : 1;
         }},

    {.name = "--stats",
     .help = "at exit, print the run's times, presents and underruns",
     .runs = kWindow | kHeadless,
     .take = [](Options& o, auto, auto) { o.stats = true; },
     .heading = "Other:"},
    {.name = "--help",
     .help = "print this help and exit",
     .runs = kEveryRun,
     .take = [](Options& o, auto, auto) { o.help = true; },
     .shortName = "-h"},
    {.name = "--version",
     .help = "print the version and exit",
     .runs = kEveryRun,
     .take = [](Options& o, auto, auto) { o.version = true; }},
};

// Returns a row of the static table, so the pointer stays valid for the whole program, or null for
// an unknown name. A row found by its short name has a `name` that differs from the argument,
// which is how parsedCommandLine() tells the two spellings apart.
const Flag* findFlag(std::string_view name) {
  for (const Flag& flag : kFlags) {
    // Without the test for an empty short name, an empty argument would equal the missing short
    // name of the first row and be read as --fullscreen.
    if (flag.name == name || (!flag.shortName.empty() && flag.shortName == name)) return &flag;
  }
  return nullptr;
}

// Pairs of flags of which a run takes one at the most.
constexpr std::pair<std::string_view, std::string_view> kExclusive[] = {
    {"--record", "--replay"},
    {"--integer-scale", "--scaling"},
    {"--config", "--no-config"},
};

// Flags that mean something only beside another.
struct Need {
  std::string_view flag;
  std::string_view needs;  // the flag needed, and what --help calls its value
};
constexpr Need kNeeds[] = {
    {"--headless", "--script FILE"},
    {"--speed", "--replay FILE"},
    {"--game-speed", "--export-splits LSS"},
};

// The flags seen so far, as pointers into kFlags, in the order they were given. They are compared
// by long name, so -h counts as --help and `-h --help` is refused as given twice.
class GivenFlags {
 public:
  void add(const Flag& flag) { flags_.push_back(&flag); }
  bool has(std::string_view name) const {
    for (const Flag* flag : flags_) {
      if (flag->name == name) return true;
    }
    return false;
  }
  const std::vector<const Flag*>& inOrder() const { return flags_; }

 private:
  std::vector<const Flag*> flags_;
};

// Works out the run first, then checks that each flag belongs to it, and only then looks at pairs
// and needs. The order decides which message the user sees: `--speed 2 --scores` is told that
// --speed does not go with --scores, not that it needs --replay.
void checkRun(const GivenFlags& given) {
  const Flag* chooser = nullptr;
  // With no flag that chooses a run, the game is played in the window.
  unsigned run = kWindow;
  for (const Flag* flag : given.inOrder()) {
    if (flag->chooses == 0) continue;
    // A second choosing flag is refused even when it chooses the same run: --splits and
    // --splits-of both stand for kSplits, yet each asks for a different output.
    if (chooser != nullptr) {
      usageError(std::string(chooser->name) + " and " + std::string(flag->name) +
                 " exclude each other");
    }
    chooser = flag;
    run = flag->chooses;
  }
  for (const Flag* flag : given.inOrder()) {
    // For example, --record belongs to kWindow | kHeadless, which is 3; under --show-settings,
    // which is 4, 3 & 4 is 0 and the flag is refused.
    if ((flag->runs & run) != 0) continue;
    const std::string name(flag->name);
    if (run == kWindow && name == "--script") {
      usageError("--script needs --headless (to play a script in the window, use --replay FILE)");
    }
    if (run == kWindow) usageError(name + " needs --headless");
    if (run == kHeadless && (flag->runs & kWindow) != 0) {
      usageError(name + " is for the window, not --headless");
    }
    // `chooser` is not null here: the run differs from kWindow only when a choosing flag has set
    // it.
    usageError(name + " does not go with " + std::string(chooser->name));
  }
  for (const auto& [first, second] : kExclusive) {
    if (given.has(first) && given.has(second)) {
      usageError(std::string(first) + " and " + std::string(second) + " exclude each other");
    }
  }
  for (const Need& need : kNeeds) {
    // The needed flag is the text before the first space: "--script FILE" is looked up as
    // "--script", while the message shows it whole.
    if (given.has(need.flag) && !given.has(need.needs.substr(0, need.needs.find(' ')))) {
      usageError(std::string(need.flag) + " needs " + std::string(need.needs));
    }
  }
}

// No file the run writes may be one it reads or writes for another flag: `--script a.vxs
// --tones a.vxs` would put the tones over the script.
void checkFiles(const Options& options) {
  // Holds a reference to the path in the options, not a copy, so it must not outlive them.
  struct NamedFile {
    std::string_view flag;
    const std::string& path;
    // True also for a file that is both read and written, as the settings file is.
    bool written;
  };
  const NamedFile files[] = {
      {"--script", options.scriptPath, false}, {"--replay", options.replayPath, false},
      {"--verify", options.verifyPath, false}, {"--config", options.configPath, true},
      {"--ghost", options.ghostPath, false},   {"--splits-of", options.splitsOfPath, false},
      {"--export-splits", options.exportSplitsPath, true},
      {"--record", options.recordPath, true},  {"--tones", options.tonesPath, true},
      {"--wav", options.wavPath, true},
  };
  // Starting `j` after `i` compares each pair once and no file with itself: ten files make 45
  // pairs.
  for (std::size_t i = 0; i < std::size(files); ++i) {
    for (std::size_t j = i + 1; j < std::size(files); ++j) {
      const NamedFile& first = files[i];
      const NamedFile& second = files[j];
      // An empty path is a flag that was not given. Two files that are only read may be the same
      // one: `--replay a --ghost a` passes, while `--record a --ghost a` is refused.
      if (first.path.empty() || second.path.empty() || !(first.written || second.written)) {
        continue;
      }
      // `second` is the later one in the table, not on the command line: the tones are said to
      // name the same file as the script, whichever flag came first.
      if (port::files::sameFile(first.path, second.path)) {
        usageError(std::string(second.flag) + " names the same file as " + std::string(first.flag) +
                   ", " + script::quotedWord(second.path));
      }
    }
  }
}

// Each flag takes effect as soon as it is read, before the combination is checked; a refusal
// throws, so options filled halfway never reach the caller. Paths and names are copied into
// strings, so the result does not depend on `args` staying alive.
Options parsedCommandLine(std::span<const std::string_view> args) {
  Options options;
  GivenFlags given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const Flag* shortFlag = findFlag(arg);
    // True only for a match by short name. A long flag goes on to the code below, where it may
    // have a value.
    if (shortFlag != nullptr && shortFlag->name != arg) {
      // -h: the one-letter spelling GNU programs take for --help.
      if (given.has(shortFlag->name)) usageError(std::string(shortFlag->name) + " given twice");
      // The value passed is always empty, so only a flag that takes no value can have a short
      // name.
      shortFlag->take(options, shortFlag->name, {});
      given.add(*shortFlag);
      continue;
    }
    // The length test refuses a bare "--", which has no special meaning here.
    if (arg.size() < 3 || !arg.starts_with("--")) {
      usageError("unexpected argument " + script::quotedWord(arg));
    }
    // --name VALUE or --name=VALUE. A VALUE that starts with -- is taken only after `=`: a
    // missing value is then not mistaken for the next flag.
    std::string_view name = arg;
    // Optional, so that `--mute=`, with an empty value, can be told from `--mute` and refused.
    std::optional<std::string_view> inlineValue;
    // Only the first `=` splits the argument: `--wav=a=b.wav` gives the value "a=b.wav".
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    const Flag* flag = findFlag(name);
    if (flag == nullptr) usageError("unknown option " + script::quotedWord(name));
    if (given.has(flag->name)) usageError(std::string(flag->name) + " given twice");
    std::string_view value;
    if (flag->value.empty()) {
      if (inlineValue) usageError(std::string(flag->name) + " takes no value");
    } else {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
        // Moves past the value, so that the loop does not read it as an argument of its own. A
        // single dash does not stop it from being taken: `--volume -5` gets as far as
        // wholeNumber(), which refuses it.
        value = args[++i];
      }
      // An empty value names nothing: it is no more a value than a missing one.
      if (value.empty()) usageError(std::string(flag->name) + " needs a value");
    }
    flag->take(options, flag->name, value);
    given.add(*flag);
  }
  // Help and version are given even beside flags that do not go together, as in `--help --scores
  // --splits`. An unknown flag or a bad value has been refused before this point.
  if (options.help || options.version) return options;
  checkRun(given);
  checkFiles(options);
  return options;
}

}  // namespace

// Catches UsageError alone; any other exception, such as one for lack of memory, goes on to the
// caller.
Result<Options> parseCommandLine(std::span<const std::string_view> args) {
  try {
    return parsedCommandLine(args);
  } catch (const UsageError& error) {
    return Failure{error.message};
  }
}

// Lists the rows of kFlags in their order, each heading before the flag that carries it, so a new
// row appears here without further work.
std::string helpText() {
  std::string text =
      "Usage: vexar [OPTION]...\n"
      "Lead Vexar out of the depths of DOS to the A> prompt: play in a window, or run a\n"
      "script of keys and checks headless.\n"
      "In the window, F1 opens the port menu: display, sound, controls, save states.\n";
  constexpr std::size_t kValueColumn = 21;
  for (const Flag& flag : kFlags) {
    if (!flag.heading.empty()) text += "\n" + std::string(flag.heading) + "\n";
    std::string line = "  ";
    if (!flag.shortName.empty()) line += std::string(flag.shortName) + ", ";
    line += std::string(flag.name);
    if (!flag.value.empty()) line += " " + std::string(flag.value);
    // Pads to the help column: "  --mute" has 8 characters and gets 13 spaces. "  --export-splits
    // LSS" has 21 already and gets a single one; the comparison also keeps the unsigned
    // subtraction from wrapping.
    line += std::string(line.size() < kValueColumn ? kValueColumn - line.size() : 1, ' ');
    text += line + std::string(flag.help) + "\n";
  }
  text +=
      "\n"
      "Exit status: 0 the script ran to its end or the game was left from the menu;\n"
      "1 an expectation failed, or no display; 2 a bad command line, script line or\n"
      "file; 3 an internal error.\n";
  return text;
}

std::string versionText() { return std::string("vexar ") + VEXAR_VERSION + "\n"; }

}  // namespace vexar::app
