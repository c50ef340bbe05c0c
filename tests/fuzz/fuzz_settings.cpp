// Coverage-guided fuzzing of the settings reader and writer: any bytes as vexar.toml. Reading
// never throws and every warning is one line; a file that reads without blocking saves takes a
// changed value, and reads back with that value and no more warnings than before.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "port/settings/settings_file.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using vexar::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexar::port;
  static const vexar::fuzz::RunFolder folder("settings");
  const std::filesystem::path path = folder.folder() / "vexar.toml";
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
  if (const vexar::Result<void> saved = saveSetting(path, changed, "display.palette"); !saved) {
    check(saved.reason().find('\n') == std::string::npos);
    return 0;
  }
  const LoadedSettings again = loadSettings(path);
  check(!again.saveBlocked);
  check(again.settings.display.palette == changed.display.palette);
  check(again.warnings.size() <= loaded.warnings.size());
  return 0;
}
