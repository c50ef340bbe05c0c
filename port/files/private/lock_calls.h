#pragma once

// The calls behind FileLock, one file for each system (lock_posix.cpp, lock_windows.cpp);
// file_lock.cpp puts them together and words their failures once.

#include <filesystem>

#include "game/pc/result.h"

namespace vexar::port::files::lock_calls {

// Opens the lock file, creating it if need be: its handle, or the system's reason
// ("Permission denied").
Result<long long> openLockFile(const std::filesystem::path& lockFile);
// Waits until this handle holds the lock of the whole file, or fails with the system's reason.
Result<void> lockWhole(long long handle);
// Lets the lock go (if it is held) and closes the handle.
void unlockAndClose(long long handle);

}  // namespace vexar::port::files::lock_calls
