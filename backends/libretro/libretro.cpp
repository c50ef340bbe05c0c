// The core's exported functions: what the frontend calls, handed to the one Core while a game is
// loaded. Every call the API allows before a load, after an unload or with a missing callback is
// answered without one: a line in the log and a refusal, never a crash.
#include <cstring>
#include <memory>
#include <span>

#include "backends/libretro/core.h"
#include "backends/libretro/core_options.h"
#include "backends/libretro/libretro_api.h"
#include "backends/libretro/state_bytes.h"

namespace {

using vexar::libretro::Core;
using vexar::libretro::CoreSettings;
using vexar::libretro::Frontend;

#ifndef VEXAR_VERSION
#define VEXAR_VERSION "unknown"
#endif

// Core keeps a reference to this object, so it has to outlive the core. Being declared before
// `core`, it is destroyed after it at exit.
Frontend frontend;
// Outlives the core, so a reset or a later load starts from the settings last read.
CoreSettings settings = vexar::libretro::defaultSettings();
// Non-null exactly while a game is loaded; the functions below test it for that.
std::unique_ptr<Core> core;

void keyboardEvent(bool down, unsigned keycode, uint32_t character, uint16_t /*modifiers*/) {
  if (core) core->keyboardEvent(down, keycode, character);
}

void describeInput() {
  if (frontend.environment == nullptr) return;
  // Static, so the table stays valid if the frontend keeps the pointer. The entry with a null
  // description ends it.
  static const retro_input_descriptor descriptors[] = {
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Walk left / -"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Walk right / -"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "- / Cursor up"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "- / Cursor down"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Jump / Enter"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "ESC"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "ESC"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L, "Step left"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_R, "Step right"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Enter"},
      {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X, "Walk"},
      {0, 0, 0, 0, nullptr},
  };
  frontend.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                       const_cast<retro_input_descriptor*>(descriptors));
}

}  // namespace

extern "C" {

// The API calls this before retro_init, so everything here has to work without a core. When the
// frontend has no log interface the pointer becomes null, and Frontend::say writes to stderr.
void retro_set_environment(retro_environment_t environment) {
  frontend.environment = environment;
  if (environment == nullptr) return;
  retro_log_callback log{};
  frontend.log = environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
  bool noGame = true;
  // Lets the frontend start the core without a content file, in line with the null extension list
  // in retro_get_system_info.
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
  vexar::libretro::offerOptions(frontend);
}

void retro_set_video_refresh(retro_video_refresh_t video) { frontend.video = video; }
// The single-sample callback is not kept: Frontend has a place only for the batch one.
void retro_set_audio_sample(retro_audio_sample_t) {}
void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch) { frontend.audioBatch = batch; }
void retro_set_input_poll(retro_input_poll_t poll) { frontend.inputPoll = poll; }
void retro_set_input_state(retro_input_state_t state) { frontend.inputState = state; }

void retro_init(void) {}

// Does nothing if the game was unloaded before; otherwise destroying the core stops the game
// thread and waits for it.
void retro_deinit(void) { core.reset(); }

unsigned retro_api_version(void) { return RETRO_API_VERSION; }

void retro_get_system_info(retro_system_info* info) {
  if (info == nullptr) return;
  std::memset(info, 0, sizeof *info);
  info->library_name = "VEXAR";
  info->library_version = VEXAR_VERSION;
  info->valid_extensions = nullptr;  // the game is built in: no content
  info->need_fullpath = false;
  info->block_extract = false;
}

void retro_get_system_av_info(retro_system_av_info* info) {
  if (info == nullptr) return;
  std::memset(info, 0, sizeof *info);
  info->geometry.base_width = Core::kWidth;
  info->geometry.base_height = Core::kHeight;
  info->geometry.max_width = Core::kWidth;
  info->geometry.max_height = Core::kHeight;
  info->geometry.aspect_ratio = 4.0F / 3.0F;
  // The frame rate and the sample rate belong together: Core::kSamplesPerFrame is the sample rate
  // divided by 60 in whole numbers, so changing one means changing the other.
  info->timing.fps = Core::kFramesPerSecond;
  info->timing.sample_rate = vexar::port::TimelineSound::kRate_hz;
}

void retro_set_controller_port_device(unsigned, unsigned) {}

// The checks come before anything is built, so a refused load leaves `core` as it was, including a
// game already running. The content argument is ignored.
bool retro_load_game(const retro_game_info*) {
  if (core) {
    frontend.say(RETRO_LOG_WARN, "a game is loaded already");
    return false;
  }
  if (frontend.environment == nullptr) {
    frontend.say(RETRO_LOG_ERROR, "the frontend gave no environment callback");
    return false;
  }
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!frontend.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    frontend.say(RETRO_LOG_ERROR, "the frontend does not take XRGB8888 pictures");
    return false;
  }
  retro_keyboard_callback keyboard{keyboardEvent};
  // The answer is not checked: a frontend without keyboard events can still load the game and play
  // it by pad.
  frontend.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
  describeInput();
  settings = vexar::libretro::readOptions(frontend, settings);
  core = std::make_unique<Core>(frontend, settings);
  return true;
}

bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

void retro_unload_game(void) { core.reset(); }

void retro_reset(void) {
  if (!core) return;
  // The old core goes first, so its game thread has ended before the new one starts. With the
  // assignment alone, the new core would be built and running while the old one still existed.
  core.reset();
  core = std::make_unique<Core>(frontend, settings);
}

void retro_run(void) {
  if (!core) {
    frontend.say(RETRO_LOG_ERROR, "retro_run without a loaded game");
    return;
  }
  // Asked before the frame, so a changed option already counts in the frame that follows. The new
  // settings are also stored for the next reset.
  if (vexar::libretro::optionsChanged(frontend)) {
    settings = vexar::libretro::readOptions(frontend, settings);
    core->apply(settings);
  }
  core->runFrame();
}

// A constant, so it can be answered before a load as well.
size_t retro_serialize_size(void) { return vexar::libretro::kStateSize; }

bool retro_serialize(void* data, size_t size) {
  if (!core || data == nullptr) {
    frontend.say(RETRO_LOG_WARN, "no state saved: no game is loaded");
    return false;
  }
  // Only a missing core or buffer is refused here; the size travels in the span, and the core's
  // own answer is passed on.
  return core->serialize(std::span(static_cast<uint8_t*>(data), size));
}

bool retro_unserialize(const void* data, size_t size) {
  if (!core || data == nullptr) {
    frontend.say(RETRO_LOG_WARN, "no state loaded: no game is loaded");
    return false;
  }
  return core->unserialize(std::span(static_cast<const uint8_t*>(data), size));
}

void retro_cheat_reset(void) {}
void retro_cheat_set(unsigned, bool, const char*) {}
unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
// Null here and 0 below together tell the frontend that no memory is exposed, so progress is kept
// through save states alone.
void* retro_get_memory_data(unsigned) { return nullptr; }
size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
