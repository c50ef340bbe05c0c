#pragma once

// The libretro API, as far as the core uses it: version 1 of the interface between a frontend
// (RetroArch, Kodi's game add-ons, GNOME's retro-gtk) and a core, declared here from the public
// documentation of the API (the libretro API reference and its documented constants). Only
// backends/libretro sees this header. The names are the documentation's, so that a reader can
// look each one up; the groups below say which part of it they follow.

#include <climits>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define VEXAR_RETRO_EXPORT __declspec(dllexport)
#else
#define VEXAR_RETRO_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// --- The API's version (retro_api_version) ---
#define RETRO_API_VERSION 1

// --- Input devices and the RetroPad's buttons (RETRO_DEVICE_*, RETRO_DEVICE_ID_JOYPAD_*) ---
#define RETRO_DEVICE_NONE 0
#define RETRO_DEVICE_JOYPAD 1
#define RETRO_DEVICE_KEYBOARD 3
#define RETRO_DEVICE_ANALOG 5

#define RETRO_DEVICE_ID_JOYPAD_B 0
#define RETRO_DEVICE_ID_JOYPAD_Y 1
#define RETRO_DEVICE_ID_JOYPAD_SELECT 2
#define RETRO_DEVICE_ID_JOYPAD_START 3
#define RETRO_DEVICE_ID_JOYPAD_UP 4
#define RETRO_DEVICE_ID_JOYPAD_DOWN 5
#define RETRO_DEVICE_ID_JOYPAD_LEFT 6
#define RETRO_DEVICE_ID_JOYPAD_RIGHT 7
#define RETRO_DEVICE_ID_JOYPAD_A 8
#define RETRO_DEVICE_ID_JOYPAD_X 9
#define RETRO_DEVICE_ID_JOYPAD_L 10
#define RETRO_DEVICE_ID_JOYPAD_R 11
#define RETRO_DEVICE_ID_JOYPAD_L2 12
#define RETRO_DEVICE_ID_JOYPAD_R2 13
#define RETRO_DEVICE_ID_JOYPAD_L3 14
#define RETRO_DEVICE_ID_JOYPAD_R3 15

// The analog RetroPad's sticks: axes from -0x8000 to 0x7fff, x to the right, y downwards.
#define RETRO_DEVICE_INDEX_ANALOG_LEFT 0
#define RETRO_DEVICE_ID_ANALOG_X 0
#define RETRO_DEVICE_ID_ANALOG_Y 1

#define RETRO_REGION_NTSC 0

// --- The environment's commands (RETRO_ENVIRONMENT_*) ---
#define RETRO_ENVIRONMENT_GET_CAN_DUPE 3            // bool *: a null frame repeats the last one
#define RETRO_ENVIRONMENT_SHUTDOWN 7                // no data: the program asked to end
#define RETRO_ENVIRONMENT_SET_PIXEL_FORMAT 10       // const enum retro_pixel_format *
#define RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS 11  // const struct retro_input_descriptor *
#define RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK 12  // const struct retro_keyboard_callback *
#define RETRO_ENVIRONMENT_GET_VARIABLE 15           // struct retro_variable *
#define RETRO_ENVIRONMENT_SET_VARIABLES 16          // const struct retro_variable * (options v0)
#define RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE 17    // bool *: an option changed since the last get
#define RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME 18    // const bool *
#define RETRO_ENVIRONMENT_GET_LOG_INTERFACE 27      // struct retro_log_callback *
#define RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION 52  // unsigned *
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS 53     // const struct retro_core_option_definition *
#define RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2 67  // const struct retro_core_options_v2 *

// --- The picture (retro_pixel_format, retro_video_refresh_t) ---
enum retro_pixel_format {
  RETRO_PIXEL_FORMAT_0RGB1555 = 0,
  RETRO_PIXEL_FORMAT_XRGB8888 = 1,
  RETRO_PIXEL_FORMAT_RGB565 = 2,
  RETRO_PIXEL_FORMAT_UNKNOWN = INT_MAX
};

// --- The core's description and its timing (retro_system_info, retro_system_av_info) ---
struct retro_system_info {
  const char* library_name;
  const char* library_version;
  const char* valid_extensions;  // "a|b", or null: no content files
  bool need_fullpath;
  bool block_extract;
};

struct retro_game_geometry {
  unsigned base_width;
  unsigned base_height;
  unsigned max_width;
  unsigned max_height;
  float aspect_ratio;  // of the picture as shown; 0 or less: width / height
};

struct retro_system_timing {
  double fps;
  double sample_rate;
};

struct retro_system_av_info {
  struct retro_game_geometry geometry;
  struct retro_system_timing timing;
};

struct retro_game_info {
  const char* path;
  const void* data;
  size_t size;
  const char* meta;
};

// --- Input descriptions (retro_input_descriptor): what each button does, for the frontend's menu
struct retro_input_descriptor {
  unsigned port;
  unsigned device;
  unsigned index;
  unsigned id;
  const char* description;  // the list ends with a null description
};

// --- The keyboard (retro_keyboard_callback, retro_key) ---
// A key went down or up: its key code (retro_key), the character it typed (UTF-32, 0 for none)
// and the modifiers held. The frontend may call it from any of its threads, between or during
// retro_run.
typedef void (*retro_keyboard_event_t)(bool down, unsigned keycode, uint32_t character,
                                       uint16_t key_modifiers);
struct retro_keyboard_callback {
  retro_keyboard_event_t callback;
};

// The key codes the core reads (the rest of retro_key it types by their character).
enum retro_key {
  RETROK_UNKNOWN = 0,
  RETROK_BACKSPACE = 8,
  RETROK_TAB = 9,
  RETROK_RETURN = 13,
  RETROK_ESCAPE = 27,
  RETROK_SPACE = 32,
  RETROK_KP8 = 264,
  RETROK_KP2 = 258,
  RETROK_KP_ENTER = 271,
  RETROK_UP = 273,
  RETROK_DOWN = 274,
  RETROK_RIGHT = 275,
  RETROK_LEFT = 276,
  RETROK_LAST
};

// --- Logging (retro_log_callback) ---
enum retro_log_level {
  RETRO_LOG_DEBUG = 0,
  RETRO_LOG_INFO,
  RETRO_LOG_WARN,
  RETRO_LOG_ERROR,
  RETRO_LOG_DUMMY = INT_MAX
};
typedef void (*retro_log_printf_t)(enum retro_log_level level, const char* fmt, ...);
struct retro_log_callback {
  retro_log_printf_t log;
};

// --- Core options (retro_variable, and the v1 and v2 definitions) ---
// v0: {key, "Description; value1|value2|..."}, the first value the default; a get answers
// {key, value}.
struct retro_variable {
  const char* key;
  const char* value;
};

#define RETRO_NUM_CORE_OPTION_VALUES_MAX 128

struct retro_core_option_value {
  const char* value;
  const char* label;  // null: the value itself
};

// v1: one definition per option, the list ended by a null key.
struct retro_core_option_definition {
  const char* key;
  const char* desc;
  const char* info;
  struct retro_core_option_value values[RETRO_NUM_CORE_OPTION_VALUES_MAX];  // ended by null
  const char* default_value;
};

// v2: the same with categories.
struct retro_core_option_v2_category {
  const char* key;
  const char* desc;
  const char* info;
};

struct retro_core_option_v2_definition {
  const char* key;
  const char* desc;
  const char* desc_categorized;
  const char* info;
  const char* info_categorized;
  const char* category_key;
  struct retro_core_option_value values[RETRO_NUM_CORE_OPTION_VALUES_MAX];
  const char* default_value;
};

struct retro_core_options_v2 {
  struct retro_core_option_v2_category* categories;  // ended by a null key
  struct retro_core_option_v2_definition* definitions;
};

// --- The frontend's callbacks (retro_set_*) ---
typedef bool (*retro_environment_t)(unsigned cmd, void* data);
// data null (with GET_CAN_DUPE): the frame is the one before.
typedef void (*retro_video_refresh_t)(const void* data, unsigned width, unsigned height,
                                      size_t pitch);
typedef void (*retro_audio_sample_t)(int16_t left, int16_t right);
// Interleaved stereo frames; returns the frames taken.
typedef size_t (*retro_audio_sample_batch_t)(const int16_t* data, size_t frames);
typedef void (*retro_input_poll_t)(void);
typedef int16_t (*retro_input_state_t)(unsigned port, unsigned device, unsigned index, unsigned id);

// --- What the core exports (the retro_* functions) ---
VEXAR_RETRO_EXPORT void retro_set_environment(retro_environment_t);
VEXAR_RETRO_EXPORT void retro_set_video_refresh(retro_video_refresh_t);
VEXAR_RETRO_EXPORT void retro_set_audio_sample(retro_audio_sample_t);
VEXAR_RETRO_EXPORT void retro_set_audio_sample_batch(retro_audio_sample_batch_t);
VEXAR_RETRO_EXPORT void retro_set_input_poll(retro_input_poll_t);
VEXAR_RETRO_EXPORT void retro_set_input_state(retro_input_state_t);
VEXAR_RETRO_EXPORT void retro_init(void);
VEXAR_RETRO_EXPORT void retro_deinit(void);
VEXAR_RETRO_EXPORT unsigned retro_api_version(void);
VEXAR_RETRO_EXPORT void retro_get_system_info(struct retro_system_info* info);
VEXAR_RETRO_EXPORT void retro_get_system_av_info(struct retro_system_av_info* info);
VEXAR_RETRO_EXPORT void retro_set_controller_port_device(unsigned port, unsigned device);
VEXAR_RETRO_EXPORT void retro_reset(void);
VEXAR_RETRO_EXPORT void retro_run(void);
VEXAR_RETRO_EXPORT size_t retro_serialize_size(void);
VEXAR_RETRO_EXPORT bool retro_serialize(void* data, size_t size);
VEXAR_RETRO_EXPORT bool retro_unserialize(const void* data, size_t size);
VEXAR_RETRO_EXPORT void retro_cheat_reset(void);
VEXAR_RETRO_EXPORT void retro_cheat_set(unsigned index, bool enabled, const char* code);
VEXAR_RETRO_EXPORT bool retro_load_game(const struct retro_game_info* game);
VEXAR_RETRO_EXPORT bool retro_load_game_special(unsigned game_type,
                                                const struct retro_game_info* info,
                                                size_t num_info);
VEXAR_RETRO_EXPORT void retro_unload_game(void);
VEXAR_RETRO_EXPORT unsigned retro_get_region(void);
VEXAR_RETRO_EXPORT void* retro_get_memory_data(unsigned id);
VEXAR_RETRO_EXPORT size_t retro_get_memory_size(unsigned id);

}  // extern "C"
