#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/pc/result.h"
#include "port/display/output_geometry.h"
#include "port/sound/voice.h"

namespace vexar::port {

// The scaling modes (port/display's) as the settings file and the command line spell them.
std::string_view scalingName(ScalingMode scaling);
std::optional<ScalingMode> findScaling(std::string_view name);
inline constexpr std::string_view kScalingNameList = "sharp, integer, square, smooth";

// Where a value came from.
enum class Source { Default, File, CommandLine };

struct Provenance {
  Source source = Source::Default;
  std::string file;  // the settings file, for Source::File
  int line = 0;      // its line, for Source::File

  Provenance() = default;
  Provenance(Source from) : source(from) {}  // implicit, for set(..., Source::CommandLine)
  Provenance(std::string path, int at_line)
      : source(Source::File), file(std::move(path)), line(at_line) {}

  bool operator==(const Provenance&) const = default;
};

// "default", "broken/vexar.toml:4" (the file as it was named) or "command line".
std::string describe(const Provenance& provenance);

// One entry of [controls]: a name and the key or button names bound to it. Only the shape is
// checked here; what the names mean belongs to the controls.
struct ControlBinding {
  std::string name;
  std::vector<std::string> keys;

  bool operator==(const ControlBinding&) const = default;
};

// Every setting of the port, each at its faithful default.
struct Settings {
  static constexpr int kVersion = 1;  // the layout of vexar.toml this program reads and writes

  struct Display {
    bool fullscreen = false;
    ScalingMode scaling = ScalingMode::Sharp;
    int windowScale = 3;  // window_scale, 1-10: the window is this many times 320 x 240
    std::string palette = "cga1";
    bool scanlines = false;

    bool operator==(const Display&) const = default;
  };
  struct Sound {
    int volume = 100;  // 0-100
    bool mute = false;
    Voice voice = Voice::Clean;

    bool operator==(const Sound&) const = default;
  };
  struct Controls {
    bool cursorWalk = true;                // cursor_walk: cursor Left / Right in play also walk
    int deadZone_percent = 25;             // dead_zone: how far the stick moves before it acts
    std::vector<ControlBinding> bindings;  // in the file's order

    bool operator==(const Controls&) const = default;
  };
  // Practice: none of it changes what the game computes, and any of it marks a run assisted
  // (but the timer, which only shows the time). And the pause while the player looks away.
  struct Play {
    int speed_percent = 100;  // slow motion: 25, 50, 75 or 100 % of real time
    bool timer = false;       // the run's time and splits in a corner
    std::string ghost = "off";  // "off", "best" (the best run at the game's speed) or a capsule
    // pause_when_unfocused: the window's game pauses while it is minimised, hidden or has lost
    // the focus (the page's pauses while it is hidden, whatever this says).
    bool pauseWhenUnfocused = true;

    bool operator==(const Play&) const = default;
  };
  struct Paths {
    std::string screenshots;  // empty: the pictures folder

    bool operator==(const Paths&) const = default;
  };

  int version = kVersion;
  Display display;
  Sound sound;
  Controls controls;
  Play play;
  Paths paths;

  // Where each value came from, by its full name ("display.palette", "controls.jump");
  // a name that is not here holds its default.
  std::map<std::string, Provenance, std::less<>> sources;

  const Provenance& sourceOf(std::string_view name) const;

  // Sets one value given as text, as a command line gives it ("amber", "true", "7"), checked
  // as the file's values are. A failure says what is wrong with it, and then nothing changed.
  // [controls] bindings are set with setBinding.
  Result<void> set(std::string_view name, std::string_view text, const Provenance& from);

  // Binds a [controls] entry (replacing an entry of that name); "cursor_walk" is refused.
  Result<void> setBinding(std::string_view name, std::vector<std::string> keys,
                          const Provenance& from);

  bool operator==(const Settings&) const = default;
};

// The --show-settings text: valid TOML, sections in the order above, each value line followed
// by where it came from ("  # default", "  # vexar.toml:4", "  # command line"). Each of
// `controlsNotes` is a comment line at the end of [controls].
std::string formatSettings(const Settings& settings,
                           const std::vector<std::string>& controlsNotes = {});

}  // namespace vexar::port
