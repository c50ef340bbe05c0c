#pragma once

namespace vexar::app {

// Windows: vexar.exe is a GUI program, so a double-click opens the window and no console. Started
// from a console (cmd, PowerShell), it writes to that console instead: --help, --version, the
// headless runner's messages. Output the parent redirected to a file or a pipe stays there.
// Call first thing in main(), before anything is written.
void attachToParentConsole();

}  // namespace vexar::app
