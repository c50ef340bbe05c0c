#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/pc/backend.h"
#include "port/display/picture_options.h"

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
};

// The window backend, or an exception (std::runtime_error) with a one-line message when no
// display can be opened.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options);

}  // namespace vexar::platform
