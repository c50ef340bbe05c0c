#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/pc/result.h"
#include "port/settings/settings.h"
#include "port/sound/voice.h"

namespace vexar::app {

// What the command line asks for.
struct Options {
  bool help = false;
  bool version = false;

  // What the run does besides playing in the window (at most one of these).
  bool headless = false;  // --headless: a script without window or sound device
  bool showSettings = false;
  bool scores = false;
  std::string verifyPath;  // --verify CAPSULE
  bool splits = false;              // --splits: the best runs' splits
  std::string splitsOfPath;         // --splits-of CAPSULE: a capsule's splits, from replaying it
  std::string exportSplitsPath;     // --export-splits FILE.lss: a best as LiveSplit's splits
  int exportGameSpeed = 2;          // --game-speed slow|fast: which best (Fast by default)

  std::string ghostPath;   // --ghost CAPSULE: race that run (window, headless)

  std::string scriptPath;  // --script (headless)
  std::string tonesPath;   // --tones (headless)
  std::string wavPath;     // --wav (headless)

  std::string recordPath;  // --record (window)
  std::string replayPath;  // --replay (window)
  int replaySpeed = 1;     // --speed: the replay at this many times real time

  std::string configPath;  // --config: this settings file instead of the usual one
  bool noConfig = false;   // --no-config: the defaults, no settings file

  // Settings for this run only, over the settings file's; a flag not given leaves the file's
  // value (false, or nothing, here). --integer-scale sets `scaling` to Integer.
  bool fullscreen = false;
  std::optional<port::ScalingMode> scaling;
  std::optional<int> windowScale;  // --scale N: the window at N x 320 x 240
  std::optional<std::string> palette;
  bool scanlines = false;
  bool mute = false;
  std::optional<int> volume_percent;
  std::optional<port::Voice> voice;

  bool stats = false;
};

// Parses the arguments after the program name and checks that they go together, and that no
// file the run writes is one it reads or writes otherwise. The options, or a failure saying
// which option cannot be run and why, in one line.
Result<Options> parseCommandLine(std::span<const std::string_view> args);

// The text of --help: every option, one line each (the manual page is checked against it).
std::string helpText();

// The text of --version.
std::string versionText();

}  // namespace vexar::app
