#include "backends/sdl/screenshot_png.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "port/display/screen_png.h"
#include "port/files/file_writer.h"

namespace vexar::pc {

namespace {

// Names tried in one second: vexar-...png, then -2 up to -100.
constexpr int kMaxAttempts = 100;

}  // namespace

std::string screenshotFileName(const std::tm& when, int attempt) {
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &when);
  std::string name = "vexar-";
  name += stamp.data();
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += ".png";
  return name;
}

Result<std::filesystem::path> saveScreenshot(const Screen::Pixels& pixels,
                                             const std::filesystem::path& folder, std::time_t now,
                                             const port::PaletteRgb& palette) {
  std::tm local{};
  localtime_r(&now, &local);
  const std::string bytes = port::encodeScreenPng(pixels, palette);
  if (!folder.empty()) {
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) {
      return Failure{folder.string() + ": " + failed.message()};
    }
  }
  // The picture is written whole under a hidden name, flushed to the disk, and only then given
  // its name, which must be free: a second picture in the same second gets a suffix, nothing is
  // ever overwritten, and a name never holds half a picture, even on a full disk.
  port::files::WriterOptions once;
  once.neverReplace = true;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::filesystem::path path = folder / screenshotFileName(local, attempt);
    // Whatever has the name (a file, a link, even a FIFO the writer would write into) keeps it.
    std::error_code ignored;
    if (std::filesystem::symlink_status(path, ignored).type() !=
        std::filesystem::file_type::not_found) {
      continue;
    }
    port::files::FileWriter writer(path, once);
    if (writer.write(bytes) && writer.commit()) return path;
    if (writer.errorNumber() == EEXIST) continue;  // taken meanwhile
    return Failure{path.string() + ": " + writer.reason()};
  }
  return Failure{folder.string() + ": 100 screenshots taken this second already"};
}

}  // namespace vexar::pc
