#include "port/settings/settings_saver.h"

#include <utility>

namespace vexar::port {

SettingsSaver::SettingsSaver(Settings settings, std::optional<std::filesystem::path> file,
                             std::optional<SaveBlocked> blocked, std::string unsaved,
                             std::ostream& errors)
    : settings_(std::move(settings)),
      file_(std::move(file)),
      blocked_(std::move(blocked)),
      unsaved_(std::move(unsaved)),
      errors_(errors) {}

Result<void> SettingsSaver::status() const {
  if (blocked_) {
    // The menu's line is 36 characters wide: the file's name, not its whole path, with the line
    // that needs fixing (the error output had the whole path at the start).
    SaveBlocked shown = *blocked_;
    shown.path = std::filesystem::path(shown.path).filename().string();
    return Failure{shown.message()};
  }
  if (!file_) return Failure{unsaved_};
  return {};
}

Result<void> SettingsSaver::save(std::string_view name, std::string_view value) {
  const Provenance from = file_ ? Provenance(file_->string(), 0) : Provenance();
  if (const Result<void> set = settings_.set(name, value, from); !set) {
    return Failure{std::string(name) + ": " + set.reason()};
  }
  return write(name);
}

Result<void> SettingsSaver::saveBinding(std::string_view name, std::vector<std::string> keys) {
  const Provenance from = file_ ? Provenance(file_->string(), 0) : Provenance();
  if (const Result<void> bound = settings_.setBinding(name, std::move(keys), from); !bound) {
    return Failure{"controls." + std::string(name) + ": " + bound.reason()};
  }
  return write("controls." + std::string(name));
}

Result<void> SettingsSaver::write(std::string_view name) {
  // The run has the new value whatever happens here; only the file may be out of reach.
  if (Result<void> savable = status(); !savable) return savable;
  Result<void> saved = saveSetting(*file_, settings_, name);
  if (!saved) errors_ << "vexar: " << saved.reason() << std::endl;
  return saved;
}

}  // namespace vexar::port
