// Coverage-guided fuzzing of the settings reader and writer: any bytes as vexar.toml. Reading
// never throws and every warning is one line; a file that reads without blocking saves takes a
// changed value, and reads back with that value and no more warnings than before.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "port/settings/settings_file.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();  // the fuzzer keeps the input that made it
}

// One file for the whole run, in memory where the system has a tmpfs; its folder goes at exit.
class SettingsFolder {
 public:
  SettingsFolder() {
    folder_ = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                  : std::filesystem::temp_directory_path();
    folder_ /= "vexar-fuzz-settings-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
  }
  ~SettingsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path file() const { return folder_ / "vexar.toml"; }

 private:
  std::filesystem::path folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexar::port;
  static const SettingsFolder folder;
  const std::filesystem::path path = folder.file();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const LoadedSettings loaded = loadSettings(path);
  check(loaded.warnings.size() <= kMaxSettingsWarnings + 1);
  for (const std::string& warning : loaded.warnings) {
    check(warning.find('\n') == std::string::npos && warning.find('\r') == std::string::npos);
  }
  if (loaded.saveBlocked) return 0;

  // The menu changes one value: the file takes it, or says in one line why not.
  Settings changed = loaded.settings;
  changed.display.palette = changed.display.palette == "amber" ? "green" : "amber";
  if (const std::optional<std::string> refused = saveSetting(path, changed, "display.palette")) {
    check(refused->find('\n') == std::string::npos);
    return 0;
  }
  const LoadedSettings again = loadSettings(path);
  check(!again.saveBlocked);
  check(again.settings.display.palette == changed.display.palette);
  check(again.warnings.size() <= loaded.warnings.size());
  return 0;
}
