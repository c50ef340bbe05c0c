#pragma once

// What the fuzz targets share: the check that keeps a failing input, and a folder of the run's
// own for the targets that read and write files.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vexar::fuzz {

inline void check(bool holds) {
  if (!holds) std::abort();  // the fuzzer keeps the input that made it
}

// One folder for the whole run, in memory where the system has a tmpfs, named for the target
// and the process; it goes at exit.
class RunFolder {
 public:
  explicit RunFolder(const std::string& target) {
    folder_ = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                  : std::filesystem::temp_directory_path();
    folder_ /= "vexar-fuzz-" + target + "-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace vexar::fuzz
