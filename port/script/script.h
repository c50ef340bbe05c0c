#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/pc/pc_key.h"
#include "port/script/condition.h"

namespace vexar::script {

// One line of a script. See port/script/README.md for the language.
struct Command {
  enum class Kind {
    Keys,
    Wait,
    Frames,
    Until,
    Expect,
    ExpectPixel,
    ExpectText,
    Screenshot,
    Dump,
    Quit,
    Snapshot,
    Restore
  };

  Kind kind = Kind::Quit;
  int line = 0;                   // 1-based line number in the script file
  std::vector<pc::PcKey> keys;    // Keys (`key` and `type`)
  int64_t duration_ns = 0;        // Wait: the time to pass; Until: its `within`
  int64_t frameCount = 0;         // Frames
  Condition condition;            // Until, Expect
  int x = 0, y = 0, colour = 0;   // ExpectPixel
  int row = 0, column = 0;        // ExpectText: the first cell, 1-based
  std::string text;               // ExpectText: the glyph codes
  std::string path;               // Screenshot, Dump
  std::string name;               // Snapshot, Restore: the save state's name
  std::string source;             // the line as written, for messages
};

struct Script;
struct ScriptError;

// The commands of a script, each parsed again from its line when it is asked for. The list keeps
// the script's text and where each command's line starts, so a script costs its own size and 8
// bytes a command, however its lines are made (a parsed command is some hundred bytes: held for
// every line, a large script would take many times its size). Copies share the text.
class CommandList {
 public:
  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  // The command at `index` (below size()), parsed from its line.
  Command operator[](std::size_t index) const;
  // Its line number, without parsing it.
  int lineNumber(std::size_t index) const { return static_cast<int>(lines_[index].number); }

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Command;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Command;
    Iterator(const CommandList* list, std::size_t index) : list_(list), index_(index) {}
    Command operator*() const { return (*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const CommandList* list_;
    std::size_t index_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  friend Script parseScript(std::string, std::string, std::vector<ScriptError>&);
  struct Line {
    uint32_t offset = 0;  // of the line's first byte in the text
    uint32_t number = 0;  // 1-based
  };
  std::shared_ptr<const std::string> text_;
  std::vector<Line> lines_;
};

struct Script {
  std::string fileName;  // as messages name it
  CommandList commands;
  // Lines that could not be parsed (parseScript's `errors`), and the command lines after the
  // kErrorsKept-th of them, which the parse stopped short of.
  std::size_t badLines = 0;
  std::size_t linesNotChecked = 0;
  bool savesStates = false;
  // The files of the run besides the script's own outputs (the script itself, a capsule being
  // written or replayed, the tone list...), which a `screenshot` or `dump` may not name.
  struct OtherFile {
    std::string what;  // "the script", "--tones"
    std::string path;
  };
  std::vector<OtherFile> otherFiles;

  // The script keeps save states (`snapshot`, `restore`): its game must run under a session.
  bool usesSaveStates() const { return savesStates; }
};

// A script line that cannot be run.
struct ScriptError {
  int line = 0;
  std::string message;
};

// The bad lines a parse reports before it stops: a file of nothing but bad lines is reported as
// a compiler would, by its first errors and a count of the lines left.
inline constexpr std::size_t kErrorsKept = 20;

// The longest `wait` and `within`: a day of game time (seconds of wall time headless). A script
// that means to run longer says so line by line, never by one number that runs for days.
inline constexpr int64_t kLongestWait_ns = 86'400'000'000'000;

// The most snapshots a script keeps at once (each some 17 KB): a name past them is refused.
inline constexpr std::size_t kMostSnapshots = 1000;

// `until` and `frames` give up after this much game time unless told otherwise.
inline constexpr int64_t kDefaultWithin_ns = 600'000'000'000;

// Parses a whole script. Bad lines are reported in `errors`, in line order; after kErrorsKept of
// them the parse stops and only counts the command lines left (Script::linesNotChecked). The
// script may only be run when there is no error. Lines may end in CRLF; a UTF-8 byte-order mark
// at the start is skipped.
Script parseScript(std::string text, std::string fileName, std::vector<ScriptError>& errors);

// The keys of a name or a single printable character (`p`, `ENTER`, `UP`), or nothing.
std::optional<pc::PcKey> keyByName(std::string_view name);

// The keys of a `type` text: one per character, except that code 0 and the character after it
// are one key, the way readKey returns the cursor keys. Nothing when code 0 ends the text.
std::optional<std::vector<pc::PcKey>> keysOfText(std::string_view text);

}  // namespace vexar::script
