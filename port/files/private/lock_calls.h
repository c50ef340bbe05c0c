#pragma once

// The calls behind FileLock, one file for each system (lock_posix.cpp, lock_windows.cpp);
// file_lock.cpp puts them together and words their failures once.

#include <filesystem>
#include <string>

namespace vexar::port::files::lock_calls {

// Opens the lock file, creating it if need be. Returns the handle, or -1 with the system's
// reason in `why` ("Permission denied").
long long openLockFile(const std::filesystem::path& lockFile, std::string& why);
// Waits until this handle holds the lock of the whole file: true, or false with the system's
// reason in `why`.
bool lockWhole(long long handle, std::string& why);
// Lets the lock go (if it is held) and closes the handle.
void unlockAndClose(long long handle);

}  // namespace vexar::port::files::lock_calls
