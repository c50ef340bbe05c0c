#pragma once

// The two calls behind FileLock, one file for each system (lock_posix.cpp, lock_windows.cpp).

#include <filesystem>
#include <string>

namespace vexar::port::files::lock_calls {

// Opens (creating it if need be) the lock file and waits until this copy holds its lock.
// Returns the handle, or -1 with the step and the system's reason in `reason` ("cannot create
// the lock file: Permission denied").
long long openAndLock(const std::filesystem::path& lockFile, std::string& reason);
// Lets the lock go and closes the handle.
void unlockAndClose(long long handle);

}  // namespace vexar::port::files::lock_calls
