#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/scene.h"
#include "game/pc/backend.h"
#include "port/display/picture_options.h"
#include "port/input/bindings.h"
#include "port/input/game_controls.h"

namespace vexar::platform {

struct WindowOptions {
  bool fullscreen = false;
  port::PictureOptions picture;  // palette, scaling, scanlines
  int scale = 0;              // window size as a multiple of 320 x 240; 0 = 960 x 720
  bool mute = false;
  int volume_percent = 100;   // 0-100
  bool stats = false;         // print wall/game time, presents, underruns, CPU at exit
  bool acceptGameKeys = true; // false while replaying a script: only the port's own keys count
  double speed = 1.0;         // game time at this multiple of real time (--speed); silent but at 1
  // Told of every key the game receives from the host keyboard, with its game time (--record).
  std::function<void(const std::string& key, int64_t time_ns)> onKeyReceived;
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
};

// The window backend, or an exception (std::runtime_error) with a one-line message when no
// display can be opened.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options);

}  // namespace vexar::platform
