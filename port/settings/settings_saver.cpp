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

std::optional<std::string> SettingsSaver::status() const {
  if (blocked_) {
    // The menu's line is 36 characters wide: the file's name, not its whole path, with the line
    // that needs fixing (the error output had the whole path at the start).
    SaveBlocked shown = *blocked_;
    shown.path = std::filesystem::path(shown.path).filename().string();
    return shown.message();
  }
  if (!file_) return unsaved_;
  return std::nullopt;
}

std::optional<std::string> SettingsSaver::save(std::string_view name, std::string_view value) {
  const Provenance from = file_ ? Provenance(file_->string(), 0) : Provenance();
  if (std::optional<std::string> refused = settings_.set(name, value, from)) {
    return std::string(name) + ": " + *refused;
  }
  return write(name);
}

std::optional<std::string> SettingsSaver::saveBinding(std::string_view name,
                                                      std::vector<std::string> keys) {
  const Provenance from = file_ ? Provenance(file_->string(), 0) : Provenance();
  if (std::optional<std::string> refused = settings_.setBinding(name, std::move(keys), from)) {
    return "controls." + std::string(name) + ": " + *refused;
  }
  return write("controls." + std::string(name));
}

std::optional<std::string> SettingsSaver::write(std::string_view name) {
  // The run has the new value whatever happens here; only the file may be out of reach.
  if (std::optional<std::string> why = status()) return why;
  std::optional<std::string> failed = saveSetting(*file_, settings_, name);
  if (failed) errors_ << "vexar: " << *failed << std::endl;
  return failed;
}

}  // namespace vexar::port
