#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vexar::app {

// What the command line asks for.
struct Options {
  bool help = false;
  bool version = false;

  bool headless = false;
  std::string scriptPath;  // --script (headless)
  std::string tonesPath;   // --tones (headless)
  std::string wavPath;     // --wav (headless)

  bool fullscreen = false;
  bool integerScale = false;
  int scale = 0;  // 0: the default window size
  bool mute = false;
  int volume_percent = 100;
  std::string recordPath;  // --record (window)
  std::string replayPath;  // --replay (window)

  bool stats = false;
};

// A command line that cannot be run; `message` says which option and why, in one line.
struct UsageError {
  std::string message;
};

// Parses the arguments after the program name. Throws UsageError.
Options parseCommandLine(std::span<const std::string_view> args);

// The text of --help: every option, one line each.
std::string helpText();

// The text of --version.
std::string versionText();

}  // namespace vexar::app
