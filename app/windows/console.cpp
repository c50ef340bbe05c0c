#include "app/windows/console.h"

#include <windows.h>

#include <cstdio>

namespace vexar::app {

namespace {

// A handle the parent gave (a file, a pipe, its console) is kept; a GUI program started from
// Explorer has none.
bool inherited(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void attachToParentConsole() {
  const bool input = inherited(STD_INPUT_HANDLE);
  const bool output = inherited(STD_OUTPUT_HANDLE);
  const bool errors = inherited(STD_ERROR_HANDLE);
  if (input && output && errors) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // no console to write to: the window only
  // std::cout and std::cerr write through stdout and stderr, so reopening these is enough.
  if (!output) (void)std::freopen("CONOUT$", "w", stdout);
  if (!errors) (void)std::freopen("CONOUT$", "w", stderr);
  if (!input) (void)std::freopen("CONIN$", "r", stdin);
}

}  // namespace vexar::app
