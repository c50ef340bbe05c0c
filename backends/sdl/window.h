#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/scene.h"
#include "game/pc/backend.h"
#include "game/pc/result.h"
#include "port/display/picture_options.h"
#include "port/input/bindings.h"
#include "port/input/game_controls.h"
#include "port/sound/voice.h"

namespace vexar::port {
class Overlay;
class PortMenu;
struct PracticeView;
}
namespace vexar::session {
class SessionControls;
}

namespace vexar::pc {

struct WindowOptions {
  bool fullscreen = false;
  port::PictureOptions picture;  // palette, scaling, scanlines
  int scale = 0;                 // window size as a multiple of 320 x 240; 0 = 960 x 720
  bool mute = false;
  int volume_percent = 100;  // 0-100
  port::Voice voice = port::Voice::Clean;
  bool stats = false;         // print wall/game time, presents, underruns, CPU at exit
  bool acceptGameKeys = true; // false while replaying a script: only the port's own keys count
  double speed = 1.0;         // game time at this multiple of real time (--speed); silent above 1
  // Slow motion ([play] speed_percent): the game at this share of `speed`, 25-100. F6 and the
  // menu's Practice page change it as the game goes; a run that used it is assisted.
  int speedPercent = 100;
  // [play] pause_when_unfocused: the game pauses while the window has lost the focus (it always
  // does while the window is minimised or hidden).
  bool pauseWhenUnfocused = true;
  // The player's controls ([controls]): the bindings as the settings file holds them (the
  // window reads the key names with SDL's), cursor_walk, dead_zone, and the settings folder's
  // gamecontrollerdb.txt (empty: none).
  std::vector<port::input::BindingEntry> bindings;
  bool cursorWalk = true;
  int padDeadZone_percent = port::input::ControlsConfig::kDefaultDeadZone_percent;
  std::filesystem::path padMappingFile;
  // The scene the game is in (play or the front end decides what a key or a button types);
  // read on the game's thread, at a checkpoint. Without it: the options menu's rules.
  std::function<Scene()> currentScene;

  // --- The port menu (F1) ---
  // The first start (no settings file yet): the overlay says for a few seconds that F1 opens
  // the port menu.
  bool firstStart = false;
  // The names the menu shows: the palette's (`picture.palette` holds its colours), and the
  // scaling modes' in the order of port::ScalingMode, as the settings file spells them.
  std::string paletteName = "cga1";
  std::vector<std::string> scalingNames;
  // Saves a setting the player changed in the menu, by the settings file's full name and value
  // ("display.palette", "amber"; "controls.dead_zone", "30"), and a [controls] binding by its
  // name ("pad_jump", {"X"}). A failure is what the menu's status line says then (why nothing
  // was written, or what failed). Without them nothing is saved.
  std::function<Result<void>(const std::string& name, const std::string& value)> saveSetting;
  std::function<Result<void>(const std::string& name, const std::vector<std::string>& keys)>
      saveBinding;
  // The menu's status line from the start ("settings cannot be saved until vexar.toml:3 is
  // fixed"); empty: none.
  std::string settingsStatus;
  // Adds the program's own entries once the menu's standard pages are made (the Save / Load /
  // Rewind page, port/session's). The menu lives as long as the window.
  std::function<void(port::PortMenu& menu)> addMenuEntries;
  // Draws the program's own parts over the open menu (a save slot's picture), after the menu.
  std::function<void(port::Overlay& overlay)> drawOverMenu;
  // What the program shows over the picture for practice (the timer, the ghost), asked for at
  // the game's checkpoints where the window looks at its events; the window sets the speed.
  std::function<void(port::PracticeView& view)> practiceView;
  // Called at every checkpoint of the game after the pacer's work (the run's timer watches
  // the game there).
  std::function<void()> everyCheckpoint;

  // --- Save states (F5, F9, F8 held) ---
  // The program's session keys: the window hands them F5, F9 and F8 and calls their checkpoint
  // after its pacer's, and they restore the game through it (port/session/session_keys.h).
  // None while replaying a script.
  session::SessionControls* sessionControls = nullptr;

  // --- F12 ---
  // Where screenshots go ([paths] screenshots, else the pictures folder's VEXAR), created when
  // missing; when it is empty, `screenshotsProblem` says why there is none.
  std::filesystem::path screenshotsFolder;
  std::string screenshotsProblem;
};

// The window backend, or an exception (std::runtime_error) with a one-line message when no
// display can be opened.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options);

}  // namespace vexar::pc
