// FileLock on Windows: LockFileEx over the whole lock file, which Windows lets go when the
// handle is closed or the process ends. Each FileLock opens its own handle, so two locks of one
// process exclude each other too.
#include <windows.h>

#include <cstdint>
#include <string>
#include <system_error>

#include "port/files/private/lock_calls.h"

namespace vexar::port::files::lock_calls {

namespace {

HANDLE fileOf(long long handle) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

std::string lastError() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

}  // namespace

Result<long long> openLockFile(const std::filesystem::path& lockFile) {
  const HANDLE file = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failure{lastError()};
  return static_cast<long long>(reinterpret_cast<std::intptr_t>(file));
}

Result<void> lockWhole(long long handle) {
  OVERLAPPED whole{};  // from byte 0, over every byte: the lock is the file's
  if (LockFileEx(fileOf(handle), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    return {};
  }
  return Failure{lastError()};
}

void unlockAndClose(long long handle) {
  const HANDLE file = fileOf(handle);
  OVERLAPPED whole{};
  UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
}

}  // namespace vexar::port::files::lock_calls
