#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/pc/speaker.h"

namespace vexar::platform {

// Writes the timeline as CSV: the header `start_s,end_s,frequency_hz`, then one segment a row,
// times in seconds with 6 decimals, frequency in Hz with 3. When the file cannot be written,
// returns false with the cause in `reason` (e.g. "No such file or directory"); never throws.
bool writeToneList(const std::string& path, const std::vector<ToneSegment>& timeline,
                   std::string& reason);

// Renders the timeline from game time 0 to `end_ns` with ToneSynth and writes it as a WAV file
// (48 kHz, 16-bit mono PCM); `amplitude` (0-1) is the square wave's height against full scale.
// When the file cannot be written, returns false with the cause in `reason`; never throws.
bool writeWav(const std::string& path, const std::vector<ToneSegment>& timeline, int64_t end_ns,
              std::string& reason, double amplitude = 0.5);

}  // namespace vexar::platform
