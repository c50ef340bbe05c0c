/*
 * Offers four options to the frontend and turns its answers back into a CoreSettings. One table,
 * built once by options(), feeds each form of the offer: offerOptions copies it into v2 or v1
 * definitions, or into the joined strings of variableTexts, trying the newest form first and going
 * down when one is refused. The frontend is handed pointers into this table and into static
 * arrays, so they have to stay put after the call. Reading goes the other way: readOptions asks by
 * the same keys, checks each value and changes only the settings whose value it accepts.
 */
#include "backends/libretro/core_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "port/display/palette.h"
#include "port/input/game_controls.h"
#include "port/sound/voice.h"

namespace vexar::libretro {

namespace {

constexpr const char* kPaletteKey = "vexar_palette";
constexpr const char* kVoiceKey = "vexar_voice";
constexpr const char* kCursorWalkKey = "vexar_cursor_walk";
constexpr const char* kDeadZoneKey = "vexar_stick_dead_zone";

using Controls = port::input::ControlsConfig;
// The menu lists the minimum plus multiples of this step, while readOptions takes a whole percent
// between the limits even if it is not on the menu. A default that is off these steps would be
// missing from the list of values.
constexpr int kDeadZoneStep = 5;

// One option as the core offers it, in strings that live as long as the program.
struct Option {
  const char* key;
  const char* desc;
  const char* info;
  // Empty at first for the palette and the dead zone: options() fills those two in loops before it
  // stores them.
  std::vector<std::string> values;
  std::string defaultValue;
};

// Built at the first call and left unchanged after. The definitions keep c_str() pointers to these
// strings, so adding or editing an entry later could leave them dangling.
const std::vector<Option>& options() {
  static const std::vector<Option> all = [] {
    std::vector<Option> list;
    Option palette{kPaletteKey,
                   "Palette",
                   "The four colours the screen is shown in: the game's own (cga1), the CGA's "
                   "other palettes, or a monochrome monitor.",
                   {},
                   std::string(port::kDefaultPalette)};
    for (const port::Palette& each : port::palettes()) palette.values.emplace_back(each.name);
    list.push_back(std::move(palette));
    list.push_back(Option{kVoiceKey,
                          "Voice",
                          "How the PC speaker sounds: clean (the game's own square wave), "
                          "speaker (a small cone in a metal case) or raw (the hard square).",
                          {"clean", "speaker", "raw"},
                          "clean"});
    list.push_back(Option{kCursorWalkKey,
                          "Cursor keys walk",
                          "In play, the keyboard's Left and Right walk (as O and P do).",
                          {"enabled", "disabled"},
                          "enabled"});
    Option deadZone{kDeadZoneKey,
                    "Stick dead zone",
                    "How far the left stick must be pushed (percent of its travel) before the "
                    "hero walks.",
                    {},
                    std::to_string(Controls::kDefaultDeadZone_percent)};
    for (int percent = Controls::kMinDeadZone_percent; percent <= Controls::kMaxDeadZone_percent;
         percent += kDeadZoneStep) {
      deadZone.values.push_back(std::to_string(percent));
    }
    list.push_back(std::move(deadZone));
    return list;
  }();
  return all;
}

// The v0 variables' strings: "Description; default|other|...".
const std::vector<std::string>& variableTexts() {
  // One text per option in the order of options(), since offerOptions pairs the two by index. The
  // voice option gives "Voice; clean|speaker|raw".
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> list;
    for (const Option& option : options()) {
      std::string text = std::string(option.desc) + "; " + option.defaultValue;
      for (const std::string& value : option.values) {
        // The default already stands first, which is how this form marks it, so it is skipped here
        // to keep it from being listed twice.
        if (value != option.defaultValue) text += "|" + value;
      }
      list.push_back(std::move(text));
    }
    return list;
  }();
  return texts;
}

// A template because the v1 and v2 definitions are separate types that share the fields used here.
template <typename Definition>
void fillValues(Definition& definition, const Option& option) {
  std::size_t i = 0;
  for (const std::string& value : option.values) {
    // The last slot is kept for the null entry that ends the list, so at most one value fewer than
    // the maximum is copied; any beyond that are dropped.
    if (i + 1 >= RETRO_NUM_CORE_OPTION_VALUES_MAX) break;
    definition.values[i].value = value.c_str();
    // Without a label the frontend shows the value itself.
    definition.values[i].label = nullptr;
    ++i;
  }
  definition.values[i] = {nullptr, nullptr};
  definition.default_value = option.defaultValue.c_str();
}

// Null means no answer: no callback, a refused request or a variable without a value. readOptions
// then leaves that setting alone and logs nothing.
const char* valueOf(const Frontend& frontend, const char* key) {
  if (frontend.environment == nullptr) return nullptr;
  retro_variable variable{key, nullptr};
  if (!frontend.environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable)) return nullptr;
  return variable.value;
}

void unknown(const Frontend& frontend, const char* key, const char* value) {
  frontend.say(RETRO_LOG_WARN, std::string("option ") + key + ": unknown value \"" +
                                   std::string(value).substr(0, 40) + "\"; kept as it was");
}

}  // namespace

// Only the palette needs a lookup; the rest comes from the initialisers of CoreSettings. The
// default palette's name must be one findPalette knows, as the result is dereferenced unchecked.
CoreSettings defaultSettings() {
  CoreSettings settings;
  settings.palette = *port::findPalette(port::kDefaultPalette);
  return settings;
}

void offerOptions(const Frontend& frontend) {
  if (frontend.environment == nullptr) return;
  unsigned version = 0;
  // A frontend that does not know this request counts as version 0 and gets the plain variables.
  if (!frontend.environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
  const std::vector<Option>& all = options();
  if (version >= 2) {
    static std::vector<retro_core_option_v2_definition> definitions;
    static retro_core_option_v2_category categories[] = {{nullptr, nullptr, nullptr}};
    static retro_core_options_v2 offered{};
    // One element more than there are options: the zeroed last one, with its null key, ends the
    // list. Assigning afresh also makes a repeated call start from clean entries.
    definitions.assign(all.size() + 1, retro_core_option_v2_definition{});
    for (std::size_t i = 0; i < all.size(); ++i) {
      retro_core_option_v2_definition& definition = definitions[i];
      definition.key = all[i].key;
      definition.desc = all[i].desc;
      definition.info = all[i].info;
      fillValues(definition, all[i]);
    }
    offered.categories = categories;
    offered.definitions = definitions.data();
    // A false answer falls through to the v1 form, and from there to the variables.
    if (frontend.environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &offered)) return;
  }
  if (version >= 1) {
    static std::vector<retro_core_option_definition> definitions;
    definitions.assign(all.size() + 1, retro_core_option_definition{});
    for (std::size_t i = 0; i < all.size(); ++i) {
      definitions[i].key = all[i].key;
      definitions[i].desc = all[i].desc;
      definitions[i].info = all[i].info;
      fillValues(definitions[i], all[i]);
    }
    if (frontend.environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS, definitions.data())) return;
  }
  static std::vector<retro_variable> variables;
  variables.clear();
  for (std::size_t i = 0; i < all.size(); ++i) {
    variables.push_back(retro_variable{all[i].key, variableTexts()[i].c_str()});
  }
  variables.push_back(retro_variable{nullptr, nullptr});
  frontend.environment(RETRO_ENVIRONMENT_SET_VARIABLES, variables.data());
}

bool optionsChanged(const Frontend& frontend) {
  bool changed = false;
  return frontend.environment != nullptr &&
         frontend.environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &changed) && changed;
}

// Works on a copy of `current`, so each option stands or falls by itself: a bad voice does not
// hold back a new palette.
CoreSettings readOptions(const Frontend& frontend, const CoreSettings& current) {
  CoreSettings settings = current;
  if (const char* value = valueOf(frontend, kPaletteKey)) {
    if (const std::optional<port::PaletteRgb> palette = port::findPalette(value)) {
      settings.palette = *palette;
    } else {
      unknown(frontend, kPaletteKey, value);
    }
  }
  if (const char* value = valueOf(frontend, kVoiceKey)) {
    if (const std::optional<port::Voice> voice = port::findVoice(value)) {
      settings.voice = *voice;
    } else {
      unknown(frontend, kVoiceKey, value);
    }
  }
  if (const char* value = valueOf(frontend, kCursorWalkKey)) {
    const std::string_view text = value;
    if (text == "enabled" || text == "disabled") {
      settings.cursorWalk = text == "enabled";
    } else {
      unknown(frontend, kCursorWalkKey, value);
    }
  }
  if (const char* value = valueOf(frontend, kDeadZoneKey)) {
    int percent = 0;
    const char* end = value + std::strlen(value);
    const auto [at, error] = std::from_chars(value, end, percent);
    // The whole text has to be a number: "15%" stops at the percent sign, so `at` is not `end` and
    // the value is refused. Empty text and numbers too big for an int come back as an error.
    if (error == std::errc() && at == end && percent >= Controls::kMinDeadZone_percent &&
        percent <= Controls::kMaxDeadZone_percent) {
      settings.deadZone_percent = percent;
    } else {
      unknown(frontend, kDeadZoneKey, value);
    }
  }
  return settings;
}

}  // namespace vexar::libretro
