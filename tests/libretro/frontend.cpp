/*
 * Loads a libretro core as a shared library and plays the frontend's part for it, so tests can
 * drive it frame by frame. Tests queue keys, hold buttons and set options; run() hands these to
 * the core, whose callbacks store pictures, sound and log lines back in the object. libretro
 * callbacks carry no user pointer, so the static ones find their object through `active`, which
 * the methods here set before they call into the core.
 */
#include "tests/libretro/frontend.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vexar::testing {

namespace {

// The frontend the callbacks reach: the one whose core is running.
LibretroFrontend* active = nullptr;

// Looks up one entry point. `error` keeps the first missing name, so the constructor can go
// through the whole table and check once at the end.
template <typename T>
bool symbol(void* handle, const char* name, T& out, std::string& error) {
  out = reinterpret_cast<T>(dlsym(handle, name));
  if (out == nullptr && error.empty()) error = std::string("the core lacks ") + name;
  return out != nullptr;
}

}  // namespace

LibretroFrontend::LibretroFrontend(const std::string& path) {
  // RTLD_NOW makes a core with unresolved functions fail here rather than in the middle of a test;
  // RTLD_LOCAL keeps its symbols out of later lookups by other libraries.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error_ = dlerror();
    return;
  }
  symbol(handle_, "retro_set_environment", api_.set_environment, error_);
  symbol(handle_, "retro_set_video_refresh", api_.set_video_refresh, error_);
  symbol(handle_, "retro_set_audio_sample", api_.set_audio_sample, error_);
  symbol(handle_, "retro_set_audio_sample_batch", api_.set_audio_sample_batch, error_);
  symbol(handle_, "retro_set_input_poll", api_.set_input_poll, error_);
  symbol(handle_, "retro_set_input_state", api_.set_input_state, error_);
  symbol(handle_, "retro_init", api_.init, error_);
  symbol(handle_, "retro_deinit", api_.deinit, error_);
  symbol(handle_, "retro_get_system_info", api_.get_system_info, error_);
  symbol(handle_, "retro_get_system_av_info", api_.get_system_av_info, error_);
  symbol(handle_, "retro_load_game", api_.load_game, error_);
  symbol(handle_, "retro_unload_game", api_.unload_game, error_);
  symbol(handle_, "retro_run", api_.run, error_);
  symbol(handle_, "retro_reset", api_.reset, error_);
  symbol(handle_, "retro_serialize_size", api_.serialize_size, error_);
  symbol(handle_, "retro_serialize", api_.serialize, error_);
  symbol(handle_, "retro_unserialize", api_.unserialize, error_);
  if (!error_.empty()) {
    dlclose(handle_);
    // A null handle tells the destructor that there is nothing to shut down, so it never calls
    // through a missing entry point.
    handle_ = nullptr;
    return;
  }
  // This must come before the callbacks are installed: a core may call the environment callback
  // from within set_environment, and that callback dereferences `active`.
  active = this;
  api_.set_environment(&LibretroFrontend::environment);
  api_.set_video_refresh(&LibretroFrontend::video);
  api_.set_audio_sample_batch(&LibretroFrontend::audioBatch);
  api_.set_input_poll(&LibretroFrontend::inputPoll);
  api_.set_input_state(&LibretroFrontend::inputState);
  api_.init();
}

LibretroFrontend::~LibretroFrontend() {
  if (handle_ == nullptr) return;
  active = this;
  // The core's code must stay mapped until deinit has returned, so dlclose comes after it.
  api_.deinit();
  dlclose(handle_);
  if (active == this) active = nullptr;
}

bool LibretroFrontend::load() {
  active = this;
  loaded_ = api_.load_game(nullptr);
  return loaded_;
}

// Pictures, sound, log, options and the frame count are kept, so a test can compare what came
// before with what a second load() plays.
void LibretroFrontend::unload() {
  active = this;
  api_.unload_game();
  loaded_ = false;
}

void LibretroFrontend::run(int frames) {
  active = this;
  for (int i = 0; i < frames; ++i) {
    // The keys pressed since the last frame reach the core before it polls, as a frontend's
    // event loop delivers them between frames.
    for (const Key& key : keys_) {
      if (keyboard_ != nullptr) keyboard_(key.down, key.keycode, key.character, 0);
    }
    // With several frames to run, the queued keys all arrive ahead of the first one.
    keys_.clear();
    // Set anew for each frame, so a change of withoutVideo_ takes effect at the next one.
    api_.set_video_refresh(withoutVideo_ ? nullptr : &LibretroFrontend::video);
    api_.run();
    ++frames_;
  }
}

// Each button is one bit of pad_: holding button 3 sets 0x8, and releasing it clears that bit and
// leaves the others held.
void LibretroFrontend::hold(unsigned button, bool held) {
  if (held) {
    pad_ |= 1u << button;
  } else {
    pad_ &= ~(1u << button);
  }
}

void LibretroFrontend::stick(int16_t x, int16_t y) {
  stickX_ = x;
  stickY_ = y;
}

// Down and up go into the same queue, so the core receives both before the next frame.
void LibretroFrontend::press(unsigned keycode, uint32_t character) {
  keyDown(keycode, character);
  keyUp(keycode);
}

void LibretroFrontend::keyDown(unsigned keycode, uint32_t character) {
  keys_.push_back(Key{true, keycode, character});
}

void LibretroFrontend::keyUp(unsigned keycode) { keys_.push_back(Key{false, keycode, 0}); }

void LibretroFrontend::setOption(const std::string& key, const std::string& value) {
  options_[key] = value;
  // Raised even when the value is the same as before; the core learns of it when it next asks
  // GET_VARIABLE_UPDATE.
  optionsChanged_ = true;
}

std::vector<uint8_t> LibretroFrontend::serialize() {
  active = this;
  std::vector<uint8_t> state(api_.serialize_size());
  // An empty vector stands for a refusal by the core.
  if (!api_.serialize(state.data(), state.size())) state.clear();
  return state;
}

bool LibretroFrontend::unserialize(const std::vector<uint8_t>& state) {
  active = this;
  return api_.unserialize(state.data(), state.size());
}

// --- The callbacks ---

bool LibretroFrontend::environment(unsigned cmd, void* data) {
  LibretroFrontend& self = *active;
  switch (cmd) {
    // Saying yes allows the core to pass null data for an unchanged picture, which video() counts.
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
      *static_cast<bool*>(data) = true;
      return true;
    case RETRO_ENVIRONMENT_SHUTDOWN:
      // The request is only noted; frames go on running until the test stops them.
      self.shutdown_ = true;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      // Other formats are refused because video() reads 32-bit pixels.
      return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
      return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      self.keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = &LibretroFrontend::logLine;
      return true;
    // Version 2 tells the core that it may describe its options through SET_CORE_OPTIONS_V2.
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
      *static_cast<unsigned*>(data) = 2;
      return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
      const auto* options = static_cast<const retro_core_options_v2*>(data);
      // The array has no count; an entry with a null key ends it.
      for (const retro_core_option_v2_definition* option = options->definitions;
           option->key != nullptr; ++option) {
        self.offered_[option->key] = option->default_value;
      }
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const auto found = self.options_.find(variable->key);
      // Options no test has set are reported as unknown, even if the core offered them, so the
      // core has to use its own default.
      if (found == self.options_.end()) return false;
      // The core gets a pointer into options_, good until setOption changes that key.
      variable->value = found->second.c_str();
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = self.optionsChanged_;
      // A change is reported once, then the flag is down until the next setOption.
      self.optionsChanged_ = false;
      return true;
    default:
      return false;
  }
}

void LibretroFrontend::video(const void* data, unsigned width, unsigned height, size_t pitch) {
  LibretroFrontend& self = *active;
  // Null data means the last picture is shown again, so picture_ stays as it is.
  if (data == nullptr) {
    ++self.duplicated_;
    return;
  }
  self.picture_.assign(static_cast<std::size_t>(width) * height, 0);
  for (unsigned y = 0; y < height; ++y) {
    // `pitch` is in bytes and may exceed the visible width, so the row start is computed on a byte
    // pointer: 320 pixels take 1280 bytes, but the next row begins at `pitch`.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data) + y * pitch);
    // The mask drops the unused top byte, so pixels compare equal to 0xRRGGBB values.
    for (unsigned x = 0; x < width; ++x) self.picture_[y * width + x] = row[x] & 0xFFFFFF;
  }
}

size_t LibretroFrontend::audioBatch(const int16_t* data, size_t frames) {
  LibretroFrontend& self = *active;
  // The samples are interleaved left and right, so sample 2 * i is the left one: a batch of 800
  // frames holds 1600 values and adds 800 to left_.
  for (size_t i = 0; i < frames; ++i) self.left_.push_back(data[2 * i]);
  return frames;
}

int16_t LibretroFrontend::inputState(unsigned port, unsigned device, unsigned index, unsigned id) {
  const LibretroFrontend& self = *active;
  if (port != 0) return 0;
  // The bound keeps the shift within the pad's 16 buttons; larger ids read as not pressed.
  if (device == RETRO_DEVICE_JOYPAD && id < 16) return (self.pad_ >> id & 1u) != 0 ? 1 : 0;
  if (device == RETRO_DEVICE_ANALOG && index == RETRO_DEVICE_INDEX_ANALOG_LEFT) {
    return id == RETRO_DEVICE_ID_ANALOG_X ? self.stickX_ : self.stickY_;
  }
  return 0;
}

// Lines longer than 1023 characters are cut to fit the buffer, and a line logged while no frontend
// is active is dropped.
void LibretroFrontend::logLine(retro_log_level, const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (active != nullptr) active->log_.emplace_back(line);
}

}  // namespace vexar::testing
