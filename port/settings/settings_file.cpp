#include "port/settings/settings_file.h"

#include <system_error>

#include "port/files/file_io.h"
#include "port/files/file_lock.h"
#include "port/files/printable.h"

namespace vexar::port {

LoadedSettings loadSettings(const std::filesystem::path& path) {
  LoadedSettings loaded;
  const std::string name = path.string();
  files::ReadResult read = files::readFile(path, kMaxSettingsFileBytes);
  switch (read.status) {
    case files::ReadResult::Status::Missing:
      return loaded;
    case files::ReadResult::Status::Failed:
      return unreadableSettings(name, 0, 0, read.error);
    case files::ReadResult::Status::TooLarge:
      return unreadableSettings(name, 0, 0, "larger than " + maxSizeText() + ", not read");
    case files::ReadResult::Status::Read:
      break;
  }
  return readSettingsText(read.text, name);
}

Result<void> saveSetting(const std::filesystem::path& path, const Settings& settings,
                         std::string_view name) {
  // In messages, the path's control characters are shown, never obeyed by a terminal.
  const std::string file = files::printable(path.string());
  // Held across the read, the edit and the rename: another copy of the game saving a setting
  // at the same moment waits, and its line is in the text this one edits.
  const files::FileLock lock(path);
  if (!lock.held()) return Failure{lock.reason()};
  std::string text = newSettingsText();
  files::ReadResult read = files::readFile(path, kMaxSettingsFileBytes);
  switch (read.status) {
    case files::ReadResult::Status::Missing:
      break;
    case files::ReadResult::Status::Failed:
      return Failure{SaveBlocked{file, 0, read.error}.message()};
    case files::ReadResult::Status::TooLarge:
      return Failure{SaveBlocked{file, 0, "larger than " + maxSizeText()}.message()};
    case files::ReadResult::Status::Read:
      text = std::move(read.text);
      break;
  }
  const Result<std::string> edited = editSettingText(text, file, settings, name);
  if (!edited) return Failure{edited.reason()};
  return files::replaceFile(path, *edited);
}

Result<void> createSettingsFile(const std::filesystem::path& path) {
  // Under the file's lock: another copy of the game may be saving a setting into it.
  const files::FileLock lock(path);
  if (!lock.held()) return Failure{lock.reason()};
  std::error_code error;
  if (std::filesystem::exists(path, error) || error) return {};
  const std::string text = "version = " + std::to_string(Settings::kVersion) + "\n";
  return files::replaceFile(path, text);
}

}  // namespace vexar::port
