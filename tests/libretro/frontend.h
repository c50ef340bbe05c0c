#pragma once

// A small libretro frontend of the tests' own: it loads the built core with dlopen, answers its
// environment calls (pixel format, options, log, keyboard), and plays it frame by frame with a
// RetroPad and a keyboard the test holds and presses. What the core handed back is kept: the
// last picture as 0xRRGGBB, the sound's left channel, the log's lines.

#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backends/libretro/libretro_api.h"

namespace vexar::testing {

class LibretroFrontend {
 public:
  // Loads the core at `path` and calls retro_init; retro_deinit and dlclose at the end.
  explicit LibretroFrontend(const std::string& path);
  ~LibretroFrontend();
  LibretroFrontend(const LibretroFrontend&) = delete;
  LibretroFrontend& operator=(const LibretroFrontend&) = delete;

  bool ready() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  // retro_load_game with no content; false if the core refused.
  bool load();
  void unload();
  // Runs `frames` frames with the pad and keys as they are held.
  void run(int frames = 1);

  // The RetroPad (port 0): RETRO_DEVICE_ID_JOYPAD_* held or let go; the left stick.
  void hold(unsigned button, bool held = true);
  void stick(int16_t x, int16_t y);
  // A key of the keyboard: down, and up again, before the next frame.
  void press(unsigned keycode, uint32_t character = 0);
  void keyDown(unsigned keycode, uint32_t character = 0);
  void keyUp(unsigned keycode);

  // An option's value as the frontend's menu sets it; the core is told at its next frame.
  void setOption(const std::string& key, const std::string& value);

  std::vector<uint8_t> serialize();
  bool unserialize(const std::vector<uint8_t>& state);

  // What the core gave.
  const std::vector<uint32_t>& picture() const { return picture_; }
  int frames() const { return frames_; }
  int duplicatedFrames() const { return duplicated_; }
  const std::vector<int16_t>& sound() const { return left_; }
  const std::vector<std::string>& log() const { return log_; }
  bool shutdownAsked() const { return shutdown_; }
  // The core's offered options: key -> default value.
  const std::map<std::string, std::string>& offeredOptions() const { return offered_; }
  // Drops the frontend's video callback (a frontend that forgot it), or gives it back.
  void withoutVideo(bool without) { withoutVideo_ = without; }

  // The core's functions.
  struct Api {
    void (*set_environment)(retro_environment_t);
    void (*set_video_refresh)(retro_video_refresh_t);
    void (*set_audio_sample)(retro_audio_sample_t);
    void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
    void (*set_input_poll)(retro_input_poll_t);
    void (*set_input_state)(retro_input_state_t);
    void (*init)();
    void (*deinit)();
    void (*get_system_info)(retro_system_info*);
    void (*get_system_av_info)(retro_system_av_info*);
    bool (*load_game)(const retro_game_info*);
    void (*unload_game)();
    void (*run)();
    void (*reset)();
    size_t (*serialize_size)();
    bool (*serialize)(void*, size_t);
    bool (*unserialize)(const void*, size_t);
  };
  const Api& api() const { return api_; }

 private:
  static bool environment(unsigned cmd, void* data);
  static void video(const void* data, unsigned width, unsigned height, size_t pitch);
  static size_t audioBatch(const int16_t* data, size_t frames);
  static void inputPoll() {}
  static int16_t inputState(unsigned port, unsigned device, unsigned index, unsigned id);
  static void logLine(retro_log_level level, const char* format, ...);

  void* handle_ = nullptr;
  std::string error_;
  Api api_{};
  bool loaded_ = false;

  uint32_t pad_ = 0;
  int16_t stickX_ = 0, stickY_ = 0;
  struct Key {
    bool down;
    unsigned keycode;
    uint32_t character;
  };
  std::vector<Key> keys_;
  retro_keyboard_event_t keyboard_ = nullptr;
  std::map<std::string, std::string> options_;
  std::map<std::string, std::string> offered_;
  bool optionsChanged_ = false;
  std::vector<std::string> optionValues_;  // the strings handed to the core live here

  std::vector<uint32_t> picture_;
  std::vector<int16_t> left_;
  std::vector<std::string> log_;
  int frames_ = 0;
  int duplicated_ = 0;
  bool shutdown_ = false;
  bool withoutVideo_ = false;
};

}  // namespace vexar::testing
