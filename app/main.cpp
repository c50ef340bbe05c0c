// Skeleton: the command line and the script runner are being written.
#include <cstdio>

#include "game/state/game.h"

int main() {
  std::puts("VEXAR: the runner is being written");
  return 0;
}
