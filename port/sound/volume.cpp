#include "port/sound/volume.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexar::port {

double volumeGain_dB(int volume_percent) {
  const int volume = std::clamp(volume_percent, 0, 100);
  if (volume == 0) return -std::numeric_limits<double>::infinity();
  return -kVolumeStep_dB * (100 - volume);
}

double volumeGain(int volume_percent) {
  const int volume = std::clamp(volume_percent, 0, 100);
  if (volume == 0) return 0.0;
  if (volume == 100) return 1.0;  // exactly: full volume leaves the wave as it is
  return std::pow(10.0, volumeGain_dB(volume) / 20.0);
}

}  // namespace vexar::port
