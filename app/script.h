#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/condition.h"

namespace vexar::app {

// One line of a script. See app/README.md for the language.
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
  std::vector<std::string> keys;  // Keys (`key` and `type`): each as readKey returns it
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

struct Script {
  std::string fileName;  // as messages name it
  std::vector<Command> commands;

  // The script keeps save states (`snapshot`, `restore`): its game must run under a session.
  bool usesSaveStates() const;
};

// A script line that cannot be run.
struct ScriptError {
  int line = 0;
  std::string message;
};

// `until` and `frames` give up after this much game time unless told otherwise.
inline constexpr int64_t kDefaultWithin_ns = 600'000'000'000;

// Parses a whole script. Every bad line is reported in `errors` (in line order); the script
// may only be run when there is none.
Script parseScript(std::string_view text, std::string fileName, std::vector<ScriptError>& errors);

// The keys of a name or a single printable character (`p`, `ENTER`, `UP`), or nothing.
std::optional<std::string> keyByName(std::string_view name);

// The keys of a `type` text: one per character, except that code 0 and the character after it
// are one key, the way readKey returns the cursor keys.
std::vector<std::string> keysOfText(std::string_view text);

}  // namespace vexar::app
