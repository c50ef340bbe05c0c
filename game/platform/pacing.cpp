/*
 * Hands every caller the same default-valued cost table, built on first use.
 */
#include "game/platform/pacing.h"

namespace vexar::platform {

const CostTable& gameCosts() {
  static const CostTable costs;
  return costs;
}

}  // namespace vexar::platform
