/*
 * Turns setting text into checked values, records where each came from, and prints the lot as
 * TOML. One table gives every single-value setting its limits and a pair of functions that store
 * and load it. Settings::set finds the rule by name, converts the text to the rule's type, checks
 * it, and only then stores it and notes its provenance. Key bindings have no rules: setBinding
 * keeps them as a list beside the table's values. formatSettings walks the same table, so a new
 * rule is printed without further code if its section is in kSections.
 */
#include "port/settings/settings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "port/display/output_geometry.h"
#include "port/display/palette.h"
#include "port/settings/private/setting_rules.h"
#include "port/settings/private/toml_text.h"

namespace vexar::port {
namespace setting_rules {
namespace {

// These three only test a name. The store functions below repeat the scaling and voice lookups and
// dereference the result unchecked, so a name must pass here before it is stored.
bool isPalette(std::string_view name) { return findPalette(name).has_value(); }
bool isScaling(std::string_view name) { return findScaling(name).has_value(); }
bool isVoice(std::string_view name) { return findVoice(name).has_value(); }

// A folder the player named: absolute, or in the home folder (~/...), so that it does not
// depend on where the game was started from. Empty is the pictures folder. A NUL would end the
// path early for the system, and the pictures would go somewhere the file does not say.
bool isScreenshotFolder(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  // Only the player's own home counts: "~/pics" passes, while "~ann/pics" and "pics" are refused
  // as relative paths.
  return text.empty() || text == "~" || text.starts_with("~/") ||
         std::filesystem::path(text).is_absolute();
}

// A ghost: none, the best run at the game's speed, or a capsule named by an absolute path (or
// one in the home folder), so that it does not depend on where the game was started from.
bool isGhost(std::string_view text) {
  // Unlike the screenshots folder, an empty text is refused here, and so is a bare "~".
  return text == "off" || text == "best" || text.starts_with("~/") ||
         std::filesystem::path(text).is_absolute();
}

// These unpack a Value whose type must already match the rule's kind; std::get throws on any other
// type.
bool boolean(const Value& value) { return std::get<bool>(value); }
// The narrowing to int relies on check having held the number within the rule's min and max.
int integer(const Value& value) { return int(std::get<int64_t>(value)); }
const std::string& text(const Value& value) { return std::get<std::string>(value); }

// Order here is the order of printing and of keyList. A Text rule must set accepts, since check
// calls it without a null test, and needs either choices or rejected to word the refusal. The
// names are views, so the text behind them must outlive the table.
const Rule kRules[] = {
    {.name = "display.fullscreen",
     .kind = Kind::Boolean,
     .store = [](Settings& s, const Value& v) { s.display.fullscreen = boolean(v); },
     .load = [](const Settings& s) { return Value(s.display.fullscreen); }},
    {.name = "display.scaling",
     .kind = Kind::Text,
     .choices = kScalingNameList,
     .accepts = isScaling,
     .store = [](Settings& s, const Value& v) { s.display.scaling = *findScaling(text(v)); },
     .load = [](const Settings& s) { return Value(std::string(scalingName(s.display.scaling))); }},
    {.name = "display.window_scale",
     .kind = Kind::Integer,
     .min = kWindowScaleMinimum,
     .max = kWindowScaleMaximum,
     .store = [](Settings& s, const Value& v) { s.display.windowScale = integer(v); },
     .load = [](const Settings& s) { return Value(int64_t(s.display.windowScale)); }},
    {.name = "display.palette",
     .kind = Kind::Text,
     .choices = paletteNameList(),
     .accepts = isPalette,
     .store = [](Settings& s, const Value& v) { s.display.palette = text(v); },
     .load = [](const Settings& s) { return Value(s.display.palette); }},
    {.name = "display.scanlines",
     .kind = Kind::Boolean,
     .store = [](Settings& s, const Value& v) { s.display.scanlines = boolean(v); },
     .load = [](const Settings& s) { return Value(s.display.scanlines); }},
    {.name = "sound.volume",
     .kind = Kind::Integer,
     .min = 0,
     .max = 100,
     .store = [](Settings& s, const Value& v) { s.sound.volume = integer(v); },
     .load = [](const Settings& s) { return Value(int64_t(s.sound.volume)); }},
    {.name = "sound.mute",
     .kind = Kind::Boolean,
     .store = [](Settings& s, const Value& v) { s.sound.mute = boolean(v); },
     .load = [](const Settings& s) { return Value(s.sound.mute); }},
    {.name = "sound.voice",
     .kind = Kind::Text,
     .choices = kVoiceNameList,
     .accepts = isVoice,
     .store = [](Settings& s, const Value& v) { s.sound.voice = *findVoice(text(v)); },
     .load = [](const Settings& s) { return Value(std::string(voiceName(s.sound.voice))); }},
    {.name = kCursorWalk,
     .kind = Kind::Boolean,
     .store = [](Settings& s, const Value& v) { s.controls.cursorWalk = boolean(v); },
     .load = [](const Settings& s) { return Value(s.controls.cursorWalk); }},
    {.name = "controls.dead_zone",
     .kind = Kind::Integer,
     .min = 5,
     .max = 90,
     .store = [](Settings& s, const Value& v) { s.controls.deadZone_percent = integer(v); },
     .load = [](const Settings& s) { return Value(int64_t(s.controls.deadZone_percent)); }},
    {.name = "play.speed_percent",
     .kind = Kind::Integer,
     .min = 25,
     .max = 100,
     .step = 25,
     .store = [](Settings& s, const Value& v) { s.play.speed_percent = integer(v); },
     .load = [](const Settings& s) { return Value(int64_t(s.play.speed_percent)); }},
    {.name = "play.timer",
     .kind = Kind::Boolean,
     .store = [](Settings& s, const Value& v) { s.play.timer = boolean(v); },
     .load = [](const Settings& s) { return Value(s.play.timer); }},
    {.name = "play.ghost",
     .kind = Kind::Text,
     .accepts = isGhost,
     .rejected = "off, best, or a capsule's absolute path (or one starting with ~/)",
     .store = [](Settings& s, const Value& v) { s.play.ghost = text(v); },
     .load = [](const Settings& s) { return Value(s.play.ghost); }},
    {.name = "play.pause_when_unfocused",
     .kind = Kind::Boolean,
     .store = [](Settings& s, const Value& v) { s.play.pauseWhenUnfocused = boolean(v); },
     .load = [](const Settings& s) { return Value(s.play.pauseWhenUnfocused); }},
    {.name = "paths.screenshots",
     .kind = Kind::Text,
     .accepts = isScreenshotFolder,
     .rejected = "an absolute folder or one starting with ~/, with no NUL in it",
     .store = [](Settings& s, const Value& v) { s.paths.screenshots = text(v); },
     .load = [](const Settings& s) { return Value(s.paths.screenshots); }},
};

}  // namespace

std::span<const Rule> rules() { return kRules; }

// An exact match on the full dotted name. The pointer leads into the static table, so callers may
// keep it; null means no rule, which is also the answer for a key binding.
const Rule* findRule(std::string_view name) {
  for (const Rule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// For "sound" this gives "volume, mute, voice"; a section without rules gives an empty string.
std::string keyList(std::string_view section) {
  std::string list;
  for (const Rule& rule : kRules) {
    if (rule.section() != section) continue;
    if (!list.empty()) list += ", ";
    list += rule.key();
  }
  return list;
}

std::string expected(const Rule& rule) {
  switch (rule.kind) {
    case Kind::Boolean:
      return "true or false";
    case Kind::Integer:
      if (rule.step > 1) {
        std::string values;
        // The maximum is included when a step lands on it: play.speed_percent, 25 to 100 by 25,
        // reads "one of 25, 50, 75, 100".
        for (int64_t v = rule.min; v <= rule.max; v += rule.step) {
          values += (values.empty() ? "" : ", ") + std::to_string(v);
        }
        return "one of " + values;
      }
      return "a whole number from " + std::to_string(rule.min) + " to " + std::to_string(rule.max);
    case Kind::Text:
      return rule.choices.empty() ? "a string" : "one of " + std::string(rule.choices);
  }
  return {};
}

// The value must already hold the type of the rule's kind, or std::get throws. Booleans have
// nothing more to check and always pass.
Result<void> check(const Rule& rule, const Value& value) {
  const std::string shown = std::string(rule.name) + " = " + toml_text::shortened(spelling(value));
  if (rule.kind == Kind::Integer) {
    const int64_t number = std::get<int64_t>(value);
    if (number < rule.min || number > rule.max) {
      return Failure{shown + " is out of range (" + std::to_string(rule.min) + " to " +
                     std::to_string(rule.max) + ")"};
    }
    // Steps count from min, not from zero. For play.speed_percent, 60 leaves (60 - 25) % 25 = 10
    // and is refused, while 75 leaves 0. With the default step of 1 nothing is refused here.
    if ((number - rule.min) % rule.step != 0) {
      return Failure{shown + " is not " + expected(rule)};
    }
  } else if (rule.kind == Kind::Text && !rule.accepts(std::get<std::string>(value))) {
    return Failure{shown + " is not " +
                   (rule.choices.empty() ? std::string(rule.rejected)
                                         : "one of " + std::string(rule.choices))};
  }
  return {};
}

std::string spelling(const Value& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const int64_t* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  return toml_text::quoted(std::get<std::string>(value));
}

}  // namespace setting_rules

namespace {

// A name's position is its ScalingMode as a number: scalingName indexes by it and findScaling
// casts it back. The names must therefore stay in the order of the enumerators.
constexpr std::string_view kScalingNames[] = {"sharp", "integer", "square", "smooth"};

// Settles the type only. Ranges, steps and allowed names are left to check, so "-5" for
// sound.volume converts here and is refused there.
Result<setting_rules::Value> valueFromText(const setting_rules::Rule& rule, std::string_view text) {
  using setting_rules::Kind;
  const std::string wrong = std::string(rule.name) + " must be " + setting_rules::expected(rule) +
                            ", not " + toml_text::shortened(toml_text::quoted(text));
  switch (rule.kind) {
    case Kind::Boolean:
      // Only these exact spellings count; "True", "yes" and "1" are refused.
      if (text == "true") return setting_rules::Value(true);
      if (text == "false") return setting_rules::Value(false);
      return Failure{wrong};
    case Kind::Integer: {
      int64_t number = 0;
      const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
      // Digits too many for 64 bits are still a number, so they get the range message. With
      // 99999999999999999999 the parse consumes all the text and reports overflow; with a letter
      // after it, end stops short and the general message below applies.
      if (status == std::errc::result_out_of_range && end == text.data() + text.size()) {
        return Failure{std::string(rule.name) + " = " + toml_text::shortened(text) +
                       " is out of range (" + std::to_string(rule.min) + " to " +
                       std::to_string(rule.max) + ")"};
      }
      // from_chars stops at the first character it cannot use, so end must be compared with the
      // end of the text: "70%" would otherwise read as 70. It also takes no leading space or plus
      // sign.
      if (text.empty() || status != std::errc() || end != text.data() + text.size()) {
        return Failure{wrong};
      }
      return setting_rules::Value(number);
    }
    case Kind::Text:
      return setting_rules::Value(std::string(text));
  }
  return Failure{wrong};
}

}  // namespace

std::string_view scalingName(ScalingMode scaling) { return kScalingNames[size_t(scaling)]; }

std::optional<ScalingMode> findScaling(std::string_view name) {
  for (size_t i = 0; i < std::size(kScalingNames); ++i) {
    if (kScalingNames[i] == name) return ScalingMode(i);
  }
  return std::nullopt;
}

std::string describe(const Provenance& provenance) {
  switch (provenance.source) {
    case Source::Default:
      return "default";
    case Source::CommandLine:
      return "command line";
    case Source::File:
      // The file as it was named, as the file's own warnings name it; printable, so that a
      // name with a line break cannot end the comment it is written in.
      return toml_text::printable(provenance.file) + ":" + std::to_string(provenance.line);
  }
  return "default";
}

// A name without an entry counts as a default. The static object gives the returned reference
// something to refer to after the call.
const Provenance& Settings::sourceOf(std::string_view name) const {
  static const Provenance kDefault;
  const auto found = sources.find(name);
  return found == sources.end() ? kDefault : found->second;
}

// Every failure returns before the store, so a refused value leaves both the setting and its
// provenance as they were.
Result<void> Settings::set(std::string_view name, std::string_view text, const Provenance& from) {
  const setting_rules::Rule* rule = setting_rules::findRule(name);
  if (rule == nullptr) {
    // A controls name without a rule is taken for a binding, which setBinding handles.
    if (name.starts_with("controls.")) {
      return Failure{std::string(name) + " takes a list of keys, not one value"};
    }
    return Failure{"unknown setting " + toml_text::shortened(std::string(name))};
  }
  const Result<setting_rules::Value> value = valueFromText(*rule, text);
  if (!value) return Failure{value.reason()};
  if (Result<void> allowed = setting_rules::check(*rule, *value); !allowed) return allowed;
  rule->store(*this, *value);
  // A later call replaces the earlier provenance, just as its value replaced the earlier value.
  sources.insert_or_assign(std::string(name), from);
  return {};
}

// Replaces the whole key list of a binding, never adds to it. Neither the binding's name nor its
// keys are checked here, except that the name must not belong to a rule.
Result<void> Settings::setBinding(std::string_view name, std::vector<std::string> keys,
                                  const Provenance& from) {
  const std::string full = "controls." + std::string(name);
  // For example, dead_zone is refused with "controls.dead_zone is a whole number from 5 to 90, not
  // a list of keys".
  if (const setting_rules::Rule* rule = setting_rules::findRule(full)) {
    return Failure{full + " is " + setting_rules::expected(*rule) + ", not a list of keys"};
  }
  auto& bindings = controls.bindings;
  auto found = std::find_if(bindings.begin(), bindings.end(),
                            [&](const ControlBinding& binding) { return binding.name == name; });
  if (found == bindings.end()) {
    bindings.push_back({std::string(name), std::move(keys)});
  } else {
    // Replacing in place keeps the binding's position, and so its place in the printed list.
    found->keys = std::move(keys);
  }
  sources.insert_or_assign(full, from);
  return {};
}

std::string formatSettings(const Settings& settings,
                           const std::vector<std::string>& controlsNotes) {
  // The printed key lacks its section, so the full name is passed as well to look up the
  // provenance: "volume = 70  # default" asks for "sound.volume".
  auto line = [&](std::string_view key, const std::string& value, std::string_view full_name) {
    return std::string(key) + " = " + value + "  # " + describe(settings.sourceOf(full_name)) +
           "\n";
  };
  // The version must come before the first header, because TOML would otherwise read it as a key
  // of that section.
  std::string out = line("version", std::to_string(settings.version), "version");
  for (std::string_view section : setting_rules::kSections) {
    out += "\n[" + std::string(section) + "]\n";
    for (const setting_rules::Rule& rule : setting_rules::rules()) {
      if (rule.section() != section) continue;
      out += line(rule.key(), setting_rules::spelling(rule.load(settings)), rule.name);
    }
    // Bindings follow the section's rules but precede the next header, so that they still belong
    // to [controls].
    if (section == "controls") {
      for (const ControlBinding& binding : settings.controls.bindings) {
        out += line(toml_text::key(binding.name), toml_text::array(binding.keys),
                    "controls." + binding.name);
      }
      for (const std::string& note : controlsNotes) out += "# " + toml_text::printable(note) + "\n";
    }
  }
  return out;
}

}  // namespace vexar::port
