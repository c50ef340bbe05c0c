/*
 * Carries the settings an old page stored as flat JSON over into the text of a TOML settings file.
 * FlatJson splits the object into names and value texts, and migrateOldPageSettings renames each
 * through kOldKeys, sets it in the loaded settings and edits it into the text. A value the file
 * already gives wins over the old one. Trouble becomes a warning beside the text as it stood, so
 * one bad member doesn't stop the others.
 */
#include "port/settings/old_page_settings.h"

#include <cctype>
#include <optional>
#include <utility>

#include "port/settings/settings.h"
#include "port/settings/settings_text.h"

namespace vexar::port {

namespace {

constexpr const char* kFileName = "vexar.toml";
constexpr const char* kOldName = "the page's old settings";

// The old keys and the settings they became.
constexpr std::pair<std::string_view, std::string_view> kOldKeys[] = {
    {"palette", "display.palette"},
    {"volume", "sound.volume"},
    {"mute", "sound.mute"},
};

// A reader of the one flat object the old page wrote: string, integer and true / false values.
class FlatJson {
 public:
  explicit FlatJson(std::string_view text) : text_(text) {}

  // The object's members as (name, value text), or nothing when it is not such an object.
  std::optional<std::vector<std::pair<std::string, std::string>>> members() {
    // Reading moves at_ forward and nothing sets it back, so a reader gives its members once.
    std::vector<std::pair<std::string, std::string>> read;
    if (!take('{')) return std::nullopt;
    if (take('}')) return end() ? std::optional(read) : std::nullopt;
    // A comma must be followed by another member: {"mute":true,} fails at string(), and the whole
    // object is refused.
    do {
      std::optional<std::string> name = string();
      if (!name || !take(':')) return std::nullopt;
      std::optional<std::string> value = scalar();
      if (!value) return std::nullopt;
      read.emplace_back(std::move(*name), std::move(*value));
    } while (take(','));
    if (!take('}') || !end()) return std::nullopt;
    return read;
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // A failed take has still skipped the white space but no other character, so the caller can try
  // a different one next.
  bool take(char c) {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool end() {
    skipSpace();
    return at_ == text_.size();
  }
  // A string without escapes but \" and \\ (the old page's names and values had none).
  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      // Steps over the backslash so that the append below takes the escaped character itself: a\"b
      // is read as a"b. Without this the quote would end the string early.
      if (text_[at_] == '\\' && at_ + 1 < text_.size() &&
          (text_[at_ + 1] == '"' || text_[at_ + 1] == '\\')) {
        ++at_;
      } else if (text_[at_] == '\\' || static_cast<unsigned char>(text_[at_]) < 0x20) {
        return std::nullopt;
      }
      out += text_[at_++];
    }
    // The text ran out before the closing quote.
    if (at_ == text_.size()) return std::nullopt;
    ++at_;
    return out;
  }
  // The quotes are dropped, so "true" and true give the same text; whether it suits the setting is
  // left to Settings::set.
  std::optional<std::string> scalar() {
    skipSpace();
    if (at_ < text_.size() && text_[at_] == '"') return string();
    const std::size_t from = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                  text_[at_] == '-')) {
      ++at_;
    }
    if (at_ == from) return std::nullopt;
    return std::string(text_.substr(from, at_ - from));
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

MigratedSettings migrateOldPageSettings(std::string_view oldJson, std::string_view toml) {
  MigratedSettings migrated{std::string(toml), {}};
  std::optional<std::vector<std::pair<std::string, std::string>>> members =
      FlatJson(oldJson).members();
  if (!members) {
    migrated.warnings.push_back(std::string(kOldName) + ": not a settings object; not taken");
    return migrated;
  }
  LoadedSettings loaded = readSettingsText(toml, kFileName);
  if (loaded.saveBlocked) {
    migrated.warnings.push_back(std::string(kOldName) + ": " + loaded.saveBlocked->message());
    return migrated;
  }
  Settings& settings = loaded.settings;
  for (const auto& [name, value] : *members) {
    std::string_view setting;
    for (const auto& [old, now] : kOldKeys) {
      if (name == old) setting = now;
    }
    if (setting.empty()) {
      migrated.warnings.push_back(std::string(kOldName) + ": " + name + ": not a setting; ignored");
      continue;
    }
    // The file's own value is the newer one.
    if (settings.sourceOf(setting).source == Source::File) continue;
    // Must come before the edit: editSettingText is given the settings and the name, not the
    // value.
    if (const Result<void> set = settings.set(setting, value, Source::File); !set) {
      migrated.warnings.push_back(std::string(kOldName) + ": " + set.reason());
      continue;
    }
    // Each edit builds on the one before. An empty file gets the new-file text only once there is
    // a value to write, so otherwise it stays empty.
    const std::string before = migrated.text.empty() ? newSettingsText() : migrated.text;
    Result<std::string> edited = editSettingText(before, kFileName, settings, setting);
    if (!edited) {
      migrated.warnings.push_back(std::string(kOldName) + ": " + edited.reason());
      continue;
    }
    migrated.text = std::move(*edited);
  }
  return migrated;
}

}  // namespace vexar::port
