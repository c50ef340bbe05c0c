#include "game/pc/random.h"

namespace vexar::pc {

double Random::randomFraction() {
  clock_.checkpoint();
  clock_.spend(clock_.costs().random_ns);
  // splitmix64: small, fast and uniform enough for flying pixels.
  state_ += 0x9E3779B97F4A7C15ULL;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;  // 53 random bits in [0, 1)
}

}  // namespace vexar::pc
