/*
 * Supplies one shared default cost table, static because Clock keeps a reference.
 */
#include "game/pc/pacing.h"

namespace vexar::platform {

const CostTable& gameCosts() {
  static const CostTable costs;
  return costs;
}

}  // namespace vexar::platform
