#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/pc/speaker.h"
#include "port/sound/voice.h"

namespace vexar::platform {

// Writes the timeline as CSV: the header `start_s,end_s,frequency_hz`, then one segment a row,
// times in seconds with 6 decimals, frequency in Hz with 3. When the file cannot be written,
// returns false with the cause in `reason` (e.g. "No such file or directory"); never throws.
bool writeToneList(const std::string& path, const std::vector<ToneSegment>& timeline,
                   std::string& reason);

// How a WAV file sounds: the voice, and the volume (port/sound/volume.h: 100 is 0 dB, 0 silence).
struct WavSound {
  port::Voice voice = port::Voice::Clean;
  int volume_percent = 100;
};

// The square wave's height against full scale in a WAV file at volume 100.
inline constexpr double kWavAmplitude = 0.5;

// Renders the timeline from game time 0 to `end_ns` with ToneSynth in the chosen voice and writes
// it as a WAV file (48 kHz, 16-bit mono PCM). When the file cannot be written, returns false with
// the cause in `reason`; never throws.
bool writeWav(const std::string& path, const std::vector<ToneSegment>& timeline, int64_t end_ns,
              std::string& reason, const WavSound& sound = {});

}  // namespace vexar::platform
