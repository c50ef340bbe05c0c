/*
 * Turns the text of a settings file into Settings with warnings, and writes one value of a
 * Settings back into such a text. Reading parses the text and hands the tree to Reader, which
 * looks up the rule for each key, checks the value's type and range, and stores it with the line
 * it came from. Text that is too large or does not parse skips Reader and gives the defaults with
 * saveBlocked set. Writing goes through the same rules and the same parser before it edits.
 */
#include "port/settings/settings_text.h"

#include <algorithm>

#include "port/settings/private/setting_rules.h"
#include "port/settings/private/toml_edit.h"
#include "port/settings/private/toml_text.h"

namespace vexar::port {
namespace {

using setting_rules::Rule;
using setting_rules::Value;

// What a value of the file is, for "must be ..., not X".
std::string found(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return toml_text::shortened(toml_text::quoted(node.as_string()->get()));
    case toml::node_type::integer:
      return std::to_string(node.as_integer()->get());
    case toml::node_type::boolean:
      return node.as_boolean()->get() ? "true" : "false";
    case toml::node_type::floating_point:
      return "a decimal number";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      // An inline table stands in a value's place between braces; the other kind comes from a
      // header, so the warning uses the word that fits what the player wrote.
      return node.as_table()->is_inline() ? "a table" : "a section";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date and time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

// Types must match exactly, with no conversion: window_scale = 3.0 is a floating-point node, so
// as_integer() gives null and the result is nullopt, which readValue turns into a "must be"
// warning.
std::optional<Value> valueOf(const Rule& rule, const toml::node& node) {
  switch (rule.kind) {
    case setting_rules::Kind::Boolean:
      if (const auto* flag = node.as_boolean()) return flag->get();
      break;
    case setting_rules::Kind::Integer:
      if (const auto* number = node.as_integer()) return number->get();
      break;
    case setting_rules::Kind::Text:
      if (const auto* text = node.as_string()) return text->get();
      break;
  }
  return std::nullopt;
}

// The default is read from a fresh Settings through the rule's own load, so the warning follows
// the struct's initialisers and needs no second list of defaults.
std::string usingDefault(const Rule& rule) {
  return "; using the default, " + setting_rules::spelling(rule.load(Settings{}));
}

// The entries of a table in the order of the file's lines (the parser keeps them sorted).
std::vector<std::pair<const toml::key*, const toml::node*>> inFileOrder(const toml::table& table) {
  // The pointers lead into `table`, so the result is usable only while that table lives.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (auto&& [key, node] : table) entries.emplace_back(&key, &node);
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const toml::source_position& pa = a.first->source().begin;
    const toml::source_position& pb = b.first->source().begin;
    // The column decides between keys that share a line, as in an inline table: sound = { volume =
    // 5, mute = true }.
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  return entries;
}

// Reads a parsed file into `loaded`, one warning per value it cannot take.
class Reader {
 public:
  Reader(std::string path, LoadedSettings& loaded) : path_(std::move(path)), loaded_(loaded) {}

  void readDocument(const toml::table& document) {
    for (const auto& [key, node] : inFileOrder(document)) {
      const std::string name(key->str());
      const int line = int(key->source().begin.line);
      const std::string shown = toml_text::shortened(toml_text::key(name));
      if (name == "version") {
        readVersion(*node, line);
      } else if (std::find(std::begin(setting_rules::kSections), std::end(setting_rules::kSections),
                           name) != std::end(setting_rules::kSections)) {
        // as_table() accepts an inline table too, so display = { scanlines = true } is read like a
        // [display] section.
        if (const toml::table* section = node->as_table()) {
          readSection(name, *section);
        } else {
          warn(line, name + " must be a section [" + name + "], not " + found(*node) +
                         "; using the defaults");
        }
      } else if (node->is_table()) {
        warn(line, "unknown section [" + shown + "] (the sections are " +
                       std::string(setting_rules::kSectionList) + "); ignored");
      } else {
        warn(line, "unknown key " + shown + " (above the sections there is only version); ignored");
      }
    }
    // (std::ranges is not in every standard library the port is built with: the page's.)
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // With 23 warnings, the first 20 are moved over and the next pass adds "and 3 more warnings"
    // and stops, 21 lines in all. Exactly 20 warnings get no such line.
    for (auto& [line, text] : warnings_) {
      if (loaded_.warnings.size() == kMaxSettingsWarnings) {
        loaded_.warnings.push_back(toml_text::printable(path_) + ": and " +
                                   std::to_string(warnings_.size() - kMaxSettingsWarnings) +
                                   " more warnings");
        break;
      }
      loaded_.warnings.push_back(std::move(text));
    }
  }

 private:
  void warn(int line, const std::string& what) {
    warnings_.emplace_back(line,
                           toml_text::printable(path_ + ":" + std::to_string(line) + ": " + what));
  }

  // A version that does not match never stops the reading. settings.version keeps its initial
  // value in every case; only a matching number records a source, so otherwise the version still
  // counts as a default.
  void readVersion(const toml::node& node, int line) {
    const auto* number = node.as_integer();
    if (number == nullptr) {
      warn(line,
           "version must be a whole number, not " + found(node) + "; reading it as version 1");
    } else if (number->get() != Settings::kVersion) {
      warn(line, "version = " + std::to_string(number->get()) +
                     " is not one this VEXAR reads (1); reading it as version 1");
    } else {
      loaded_.settings.sources.insert_or_assign("version", Provenance(path_, line));
    }
  }

  void readSection(const std::string& section, const toml::table& table) {
    for (const auto& [key, node] : inFileOrder(table)) {
      const std::string name(key->str());
      const std::string full = section + "." + name;
      const int line = int(key->source().begin.line);
      const std::string shown = section + "." + toml_text::shortened(toml_text::key(name));
      // The rule lookup must come before the test for controls: cursor_walk and dead_zone are
      // values of that section, and only names without a rule are bindings.
      if (const Rule* rule = setting_rules::findRule(full)) {
        readValue(*rule, *node, line);
      } else if (section == "controls") {
        readBinding(name, *node, line, shown);
      } else {
        const bool own_section = node->is_table() && !node->as_table()->is_inline();
        warn(line, (own_section ? "unknown section [" + shown + "]" : "unknown key " + shown) +
                       " (" + section + " has " + setting_rules::keyList(section) + "); ignored");
      }
    }
  }

  // Type first, then range, then the store. Both early returns leave the field and its source
  // untouched: volume = 150 is an integer but outside 0-100, so volume stays 100 and is still
  // shown as a default.
  void readValue(const Rule& rule, const toml::node& node, int line) {
    const std::optional<Value> value = valueOf(rule, node);
    if (!value) {
      warn(line, std::string(rule.name) + " must be " + setting_rules::expected(rule) + ", not " +
                     found(node) + usingDefault(rule));
      return;
    }
    if (const Result<void> allowed = setting_rules::check(rule, *value); !allowed) {
      warn(line, allowed.reason() + usingDefault(rule));
      return;
    }
    rule.store(loaded_.settings, *value);
    loaded_.settings.sources.insert_or_assign(std::string(rule.name), Provenance(path_, line));
  }

  void readBinding(const std::string& name, const toml::node& node, int line,
                   const std::string& shown) {
    std::vector<std::string> keys;
    const toml::array* array = node.as_array();
    // An empty array leaves this true and goes on as a binding with no keys. A single element of
    // another type makes it false for the whole list, so ["SPACE", 5] binds nothing rather than
    // SPACE alone.
    bool strings = array != nullptr;
    if (array != nullptr) {
      for (const toml::node& element : *array) {
        const auto* text = element.as_string();
        strings = strings && text != nullptr;
        if (text != nullptr) keys.push_back(text->get());
      }
    }
    if (!strings) {
      warn(line, shown + " must be a list of key names such as [\"SPACE\"], not " +
                     (array != nullptr ? "a list with other values in it" : found(node)) +
                     "; ignored");
      return;
    }
    // A name of a value of [controls] was read as that value: this one is a binding's.
    const Result<void> bound =
        loaded_.settings.setBinding(name, std::move(keys), Provenance(path_, line));
    if (!bound) warn(line, bound.reason() + "; ignored");
  }

  std::string path_;
  LoadedSettings& loaded_;
  std::vector<std::pair<int, std::string>> warnings_;
};

}  // namespace

// The shift drops any fraction, so the text is exact only while the limit is a whole number of
// MiB; 1 << 20 gives "1 MiB".
std::string maxSizeText() { return std::to_string(kMaxSettingsFileBytes >> 20) + " MiB"; }

std::string SaveBlocked::message() const {
  if (line > 0)
    return "settings cannot be saved until " + path + ":" + std::to_string(line) + " is fixed";
  return "settings cannot be saved: " + path + ": " + reason;
}

LoadedSettings unreadableSettings(const std::string& name, int line, int column,
                                  const std::string& reason) {
  LoadedSettings loaded;
  std::string where = name;
  if (line > 0) where += ":" + std::to_string(line);
  if (column > 0) where += ":" + std::to_string(column);
  loaded.warnings.push_back(toml_text::printable(where + ": " + reason) +
                            "; using the default settings");
  loaded.saveBlocked = SaveBlocked{name, line, toml_text::printable(reason)};
  return loaded;
}

std::string newSettingsText() { return "version = " + std::to_string(Settings::kVersion) + "\n"; }

LoadedSettings readSettingsText(std::string_view text, const std::string& name) {
  // Checked before parsing, for callers that pass text without going through loadSettings. A text
  // of exactly the limit is still read.
  if (text.size() > kMaxSettingsFileBytes) {
    return unreadableSettings(name, 0, 0, "larger than " + maxSizeText() + ", not read");
  }
  const toml_edit::Parsed parsed = toml_edit::parse(text);
  if (!parsed) {
    const toml_edit::ParseError& error = parsed.failure();
    return unreadableSettings(name, error.line, error.column, error.reason);
  }
  LoadedSettings loaded;
  Reader(name, loaded).readDocument(*parsed);
  return loaded;
}

Result<std::string> editSettingText(std::string_view text, const std::string& fileName,
                                    const Settings& settings, std::string_view name) {
  const std::string& file = fileName;
  const std::string setting = toml_text::printable(std::string(name));
  auto refused = [](std::string why) { return Failure{std::move(why)}; };

  // The value, spelt as the file will hold it, and checked as the file's values are.
  std::string value;
  // Splits at the first dot: "controls.jump" gives "controls" and "jump". Without a dot the whole
  // name becomes the section and the key is empty, which is why the bindings branch below tests
  // dot again.
  const size_t dot = name.find('.');
  const std::string_view section = name.substr(0, dot);
  const std::string_view key = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (const Rule* rule = setting_rules::findRule(name)) {
    const Value current = rule->load(settings);
    // The fields of Settings are public, so a value can arrive here without having passed set();
    // this check keeps the file from receiving one that the next start would refuse.
    if (const Result<void> allowed = setting_rules::check(*rule, current); !allowed) {
      return refused(file + ": cannot save: " + allowed.reason());
    }
    value = setting_rules::spelling(current);
  } else if (section == "controls" && dot != std::string_view::npos) {
    const auto& bindings = settings.controls.bindings;
    const auto found = std::find_if(bindings.begin(), bindings.end(),
                                    [&](const ControlBinding& b) { return b.name == key; });
    // Only a name with no entry is refused. An entry whose key list is empty is found and written
    // as an empty array.
    if (found == bindings.end())
      return refused(file + ": cannot save " + setting + ": it is not bound");
    value = toml_text::array(found->keys);
  } else {
    return refused(file + ": cannot save " + setting + ": there is no such setting");
  }

  if (text.size() > kMaxSettingsFileBytes) {
    return refused(SaveBlocked{file, 0, "larger than " + maxSizeText()}.message());
  }
  const std::string_view before = text;
  // The text is parsed at each save, so one that the player has broken since the start is refused
  // here and left as it was.
  const toml_edit::Parsed parsed = toml_edit::parse(before);
  if (!parsed) {
    return refused(SaveBlocked{file, parsed.failure().line, parsed.reason()}.message());
  }

  // `parsed` must come from this very text, since the edit works on the characters of `before` and
  // the tree together.
  toml_edit::Edited edited = toml_edit::setValue(before, *parsed, section, key, value);
  if (!edited) return refused(file + ": cannot save " + setting + ": " + edited.reason());
  return edited;
}

}  // namespace vexar::port
