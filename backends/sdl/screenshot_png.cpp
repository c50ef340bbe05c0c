#include "backends/sdl/screenshot_png.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

#include "port/display/screen_png.h"

namespace vexar::platform {

namespace {

// Writes `bytes` to a file that must not exist yet; the system's error number when it cannot
// (EEXIST: the name is taken). A file left half written is removed: it was this one's own.
int writeNewFile(const std::filesystem::path& path, const std::string& bytes) {
  errno = 0;
#ifdef _WIN32
  // Windows' C runtime knows no "x" mode: the file is made exclusively with _wopen instead.
  const int fd =
      ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  std::FILE* file = fd < 0 ? nullptr : ::_fdopen(fd, "wb");
  if (fd >= 0 && file == nullptr) ::_close(fd);
#else
  std::FILE* file = std::fopen(path.c_str(), "wbx");
#endif
  if (file == nullptr) return errno != 0 ? errno : EIO;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return 0;
  const int error = !written && writeError != 0 ? writeError : errno != 0 ? errno : EIO;
  std::remove(path.string().c_str());
  return error;
}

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

ScreenshotResult saveScreenshot(const Screen::Pixels& pixels, const std::filesystem::path& folder,
                                std::time_t now, const port::PaletteRgb& palette) {
  std::tm local{};
  localtime_r(&now, &local);
  const std::string bytes = port::encodeScreenPng(pixels, palette);
  // Never overwrite: a second picture in the same second gets a suffix.
  for (int attempt = 1; attempt <= 100; ++attempt) {
    std::filesystem::path path = folder / screenshotFileName(local, attempt);
    const int error = writeNewFile(path, bytes);
    if (error == EEXIST) continue;
    if (error != 0) return {path, "cannot write " + path.string() + ": " + std::strerror(error)};
    return {path, ""};
  }
  return {folder, "cannot write a screenshot: 100 taken this second already"};
}

}  // namespace vexar::platform
