// vexar: the game in a window, or headless from a script. See app/README.md.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/program.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return vexar::app::runProgram(args, std::cout, std::cerr);
}
