#pragma once

// A folder made a small tmpfs for a test, so that a disk fills up for real: as root it is
// mounted at once; otherwise the test's process (ctest runs each test in a process of its own)
// first takes a user and a mount namespace of its own, in which it may mount a tmpfs.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace vexar::testing {

class SmallDisk {
 public:
  SmallDisk() = default;
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }

  // `folder` (which must exist) becomes a tmpfs of `size` ("64k"); empty, or the reason it
  // could not.
  std::string mount(const std::filesystem::path& folder, const char* size) {
    folder_ = folder;
    const std::string options = std::string("size=") + size;
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_ && errno == EPERM && ::getuid() != 0) {
      if (const std::string reason = ownNamespaces(); !reason.empty()) return reason;
      mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    return mounted_ ? "" : std::string("mount tmpfs: ") + std::strerror(errno);
  }

  // Fills the disk to the last page but `pagesLeft` with a file `name` in it.
  static bool fill(const std::filesystem::path& folder, int pagesLeft,
                   const std::string& name = "filler") {
    const std::filesystem::path filler = folder / name;
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string page(4096, '\0');
      while (out.write(page.data(), static_cast<std::streamsize>(page.size()))) {
        if (!out.flush()) break;
      }
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(filler, error);
    if (error) return false;
    const std::uintmax_t whole = size / 4096 * 4096;
    const std::uintmax_t keep = whole > std::uintmax_t(pagesLeft) * 4096
                                    ? whole - std::uintmax_t(pagesLeft) * 4096
                                    : 0;
    std::filesystem::resize_file(filler, keep, error);
    return !error;
  }

 private:
  // This process as root of a user namespace of its own (its user and group mapped to 0), with
  // a mount namespace of its own.
  static std::string ownNamespaces() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("unshare (user namespaces turned off?): ") + std::strerror(errno);
    }
    const auto write = [](const char* file, const std::string& text) {
      std::ofstream out(file);
      out << text;
      return static_cast<bool>(out.flush());
    };
    if (!write("/proc/self/setgroups", "deny") ||
        !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
      return "cannot map this user in its own namespace";
    }
    return "";
  }

  std::filesystem::path folder_;
  bool mounted_ = false;
};

}  // namespace vexar::testing
