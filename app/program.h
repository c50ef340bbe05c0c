#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace vexar::app {

// The whole program after main(): parses the command line, runs the game headless from a script
// or in the window, writes the outputs, and returns the exit status:
//   0  the script ran to its end, or the game was left with ESC in the menu
//   1  an expectation, `until` or `frames` failed; or no display could be opened
//   2  a bad command line or script line; a file that cannot be read or written
//   3  a platform service called outside its range (an internal error)
// Never throws.
int runProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vexar::app
