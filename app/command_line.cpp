#include "app/command_line.h"

#include <array>
#include <optional>
#include <set>

#include "app/tokens.h"

#ifndef VEXAR_VERSION
#define VEXAR_VERSION "1.0.0"
#endif

namespace vexar::app {

namespace {

[[noreturn]] void usageError(std::string message) { throw UsageError{std::move(message)}; }

int wholeNumberOption(std::string_view option, std::string_view text, int low, int high) {
  const std::optional<int64_t> number = parseWholeNumber(text);
  if (!number || *number < low || *number > high) {
    usageError(std::string(option) + " takes a whole number " + std::to_string(low) + "-" +
               std::to_string(high) + ", not '" + std::string(text) + "'");
  }
  return static_cast<int>(*number);
}

}  // namespace

Options parseCommandLine(std::span<const std::string_view> args) {
  Options options;
  std::set<std::string, std::less<>> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      usageError("unexpected argument '" + std::string(arg) + "'");
    }
    // --name VALUE or --name=VALUE.
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    const auto value = [&]() -> std::string_view {
      if (inlineValue) {
        if (inlineValue->empty()) usageError(std::string(name) + " needs a value");
        return *inlineValue;
      }
      if (i + 1 >= args.size()) usageError(std::string(name) + " needs a value");
      return args[++i];
    };
    const auto flag = [&]() {
      if (inlineValue) usageError(std::string(name) + " takes no value");
      return true;
    };

    if (name == "--help") {
      options.help = flag();
    } else if (name == "--version") {
      options.version = flag();
    } else if (name == "--headless") {
      options.headless = flag();
    } else if (name == "--script") {
      options.scriptPath = value();
    } else if (name == "--tones") {
      options.tonesPath = value();
    } else if (name == "--wav") {
      options.wavPath = value();
    } else if (name == "--fullscreen") {
      options.fullscreen = flag();
    } else if (name == "--integer-scale") {
      options.integerScale = flag();
    } else if (name == "--scale") {
      options.scale = wholeNumberOption(name, value(), 1, 10);
    } else if (name == "--mute") {
      options.mute = flag();
    } else if (name == "--volume") {
      options.volume_percent = wholeNumberOption(name, value(), 0, 100);
    } else if (name == "--record") {
      options.recordPath = value();
    } else if (name == "--replay") {
      options.replayPath = value();
    } else if (name == "--stats") {
      options.stats = flag();
    } else {
      usageError("unknown option '" + std::string(name) + "'");
    }
    if (!given.insert(std::string(name)).second) usageError(std::string(name) + " given twice");
  }
  if (options.help || options.version) return options;

  const auto has = [&](std::string_view name) { return given.contains(name); };
  if (options.headless) {
    for (const std::string_view windowOnly : {"--fullscreen", "--integer-scale", "--scale",
                                              "--mute", "--volume", "--record", "--replay"}) {
      if (has(windowOnly))
        usageError(std::string(windowOnly) + " is for the window, not --headless");
    }
    if (!has("--script")) usageError("--headless needs --script FILE");
  } else {
    if (has("--script")) {
      usageError("--script needs --headless (to play a script in the window, use --replay FILE)");
    }
    for (const std::string_view headlessOnly : {"--tones", "--wav"}) {
      if (has(headlessOnly)) usageError(std::string(headlessOnly) + " needs --headless");
    }
    if (has("--record") && has("--replay")) usageError("--record and --replay exclude each other");
  }
  return options;
}

std::string helpText() {
  return "Usage: vexar [OPTION]...\n"
         "Lead Vexar out of the depths of DOS to the A> prompt: play in a window, or run a\n"
         "script of keys and checks headless.\n"
         "\n"
         "  --fullscreen       start in fullscreen (Alt+Enter or F11 toggles it)\n"
         "  --integer-scale    scale the picture by whole multiples only\n"
         "  --scale N          open the window at N times 320 x 240 (1-10; default 960 x 720)\n"
         "  --mute             play without sound\n"
         "  --volume 0-100     sound volume in percent (default 100)\n"
         "  --record FILE      play, and write every key with its game time to FILE as a script\n"
         "  --replay FILE      play the keys of a script in the window, in real time\n"
         "  --headless         run without a window or sound device; needs a script\n"
         "  --script FILE      the script a headless run plays\n"
         "  --tones FILE.csv   headless: write every tone that sounded as CSV\n"
         "  --wav FILE.wav     headless: write the sound as a 48 kHz 16-bit mono WAV file\n"
         "  --stats            at exit, print wall and game time, presents, underruns, CPU time\n"
         "  --help             print this help and exit\n"
         "  --version          print the version and exit\n"
         "\n"
         "Exit status: 0 the script ran to its end or the game was left from the menu;\n"
         "1 an expectation failed, or no display; 2 a bad command line, script line or file;\n"
         "3 an internal error.\n";
}

std::string versionText() { return std::string("vexar ") + VEXAR_VERSION + "\n"; }

}  // namespace vexar::app
