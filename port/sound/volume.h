#pragma once

namespace vexar::port {

// The volume setting as a gain, in steps the ear hears as even: 100 is 0 dB (the game's full
// level), every step below it is kVolumeStep_dB quieter, and 0 is silence.
//
//   volume   100   90    75    50    25    10    1      0
//   dB       0     -4    -10   -20   -30   -36   -39.6  silence
//
// Loudness roughly halves every 10 dB, so 75 sounds about half as loud as 100 and 50 a quarter;
// each step of 10 in the port menu is the same 4 dB wherever it is taken. 40 dB from top to
// bottom keeps volume 1 faint but still audible, as a slider's last step should be.
inline constexpr double kVolumeStep_dB = 0.4;

// The gain of `volume_percent` (clamped to 0-100): 10^(-(100 - volume) x 0.4 / 20), and exactly
// 1 at 100 and 0 at 0.
double volumeGain(int volume_percent);

// The same in decibels; -infinity at 0.
double volumeGain_dB(int volume_percent);

}  // namespace vexar::port
