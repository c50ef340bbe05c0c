#pragma once

// RAII owners for every SDL handle the window backend holds.

#include <SDL.h>

#include <memory>

namespace vexar::pc::sdl {

struct Deleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using WindowHandle = std::unique_ptr<SDL_Window, Deleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, Deleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, Deleter>;

// One SDL subsystem, initialised for the owner's lifetime. SDL counts these, so the video and
// audio parts each hold their own.
class Subsystem {
 public:
  explicit Subsystem(Uint32 flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}
  ~Subsystem() {
    if (ok_) SDL_QuitSubSystem(flags_);
  }
  Subsystem(const Subsystem&) = delete;
  Subsystem& operator=(const Subsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  Uint32 flags_ = 0;
  bool ok_ = false;
};

// An opened audio device, closed (which stops its callback) when the owner goes.
class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice() { reset(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  SDL_AudioDeviceID id() const { return id_; }
  // Closes the device held, if any, and holds `id` instead.
  void reset(SDL_AudioDeviceID id = 0) {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    id_ = id;
  }

 private:
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace vexar::pc::sdl
