// vexar: the game in a window, or headless from a script. See app/README.md.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/program.h"
#ifdef _WIN32
#include "app/windows/console.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  vexar::app::attachToParentConsole();
#endif
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return vexar::app::runProgram(args, std::cout, std::cerr);
}
