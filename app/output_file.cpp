/*
 * Writes and reads whole files through C stdio, giving the system's reason as text when a step
 * fails. A File owns the open handle, so an early return closes it too.
 */
#include "app/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vexar::app {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// Opening truncates the file, so a write that fails later does not bring the old content back.
std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes) {
  errno = 0;
  std::FILE* raw = std::fopen(path.c_str(), "wb");
  if (raw == nullptr) return std::string(std::strerror(errno));
  File file(raw);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), raw) != bytes.size()) {
    return std::string(std::strerror(errno != 0 ? errno : EIO));
  }
  // Closing flushes the buffer and can fail, so its result counts; release() keeps the File from
  // closing again.
  if (std::fclose(file.release()) != 0) return std::string(std::strerror(errno != 0 ? errno : EIO));
  return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& reason,
                                         std::size_t largest_bytes) {
  errno = 0;
  std::FILE* raw = std::fopen(path.c_str(), "rb");
  if (raw == nullptr) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  File file(raw);
  std::string content;
  char chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, raw)) > 0) {
    content.append(chunk, got);
    // A file of exactly the limit passes.
    if (content.size() > largest_bytes) {
      reason = "larger than " + std::to_string(largest_bytes >> 20) + " MiB, too large for a script";
      return std::nullopt;
    }
  }
  // fread returns 0 at the end and on an error alike; only ferror tells them apart.
  if (std::ferror(raw) != 0) {
    // Reading a folder fails here, with EISDIR.
    reason = std::strerror(errno != 0 ? errno : EIO);
    return std::nullopt;
  }
  return content;
}

}  // namespace vexar::app
