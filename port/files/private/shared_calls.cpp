// What system_calls.h says the same way on both systems, on the calls each makes its own.
#include <sys/stat.h>

#include <cerrno>

#include "port/files/private/system_calls.h"

namespace vexar::port::files::system {

Kind kindOf(unsigned mode) {
  if (S_ISREG(mode)) return Kind::Regular;
  if (S_ISDIR(mode)) return Kind::Folder;
  if (S_ISFIFO(mode)) return Kind::Fifo;
  return Kind::Device;
}

int describe(int fd, Kind& kind, uint64_t& size_bytes) {
  Status status;
  if (const int error = statusOf(fd, status)) return error;
  kind = kindOf(status.mode);
  size_bytes = status.size_bytes > 0 ? uint64_t(status.size_bytes) : 0;
  return 0;
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long written = writeSome(fd, bytes);
    if (written < 0) return int(-written);
    // A write that takes nothing is a full disk that does not say so.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(size_t(written));
  }
  return 0;
}

}  // namespace vexar::port::files::system
