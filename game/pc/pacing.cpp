/*
 * Shares one constant cost table, holding the struct's default figures, by reference.
 */
#include "game/pc/pacing.h"

namespace vexar::pc {

const CostTable& gameCosts() {
  static const CostTable costs;
  return costs;
}

}  // namespace vexar::pc
