#pragma once

// What the voices' tests measure in a sound: its level, its energy above a frequency, the
// transients at its tone edges and the half-waves of its square. Samples are at 48 kHz, full
// scale 1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/pc/speaker.h"

namespace vexar::test {

inline constexpr double kRate_hz = 48'000.0;

// The sample at or after game time `t_ns`.
std::size_t sampleAt(int64_t t_ns);

// The title tune as the credits screen plays it, from game time 0.
std::vector<pc::ToneSegment> titleTuneTimeline();

// A 48 kHz 16-bit mono WAV file's samples; empty, with a test failure, if it is not one.
std::vector<float> readWav(const std::string& path);

// A path of the running test's (or suite's) own in the temporary folder.
std::string outputPath(const std::string& name);

// The RMS level in dB against full scale (a full-scale square is 0 dB) of samples [from, to).
double rms_dB(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX);

// The samples above `cutoff_hz`: through a linear-phase windowed-sinc high-pass (Blackman,
// 255 taps: down 74 dB below cutoff - 600 Hz, flat above cutoff + 600 Hz), aligned with them.
std::vector<float> above(const std::vector<float>& samples, double cutoff_hz);

// The energy (sum of squares) of samples [from, to).
double energy(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX);

// How far a tone edge stands out above the steady wave, in dB, for the worst edge of a timeline.
//
// A click is a transient at an edge louder, high up in the spectrum, than the wave's own edges.
// So: take the sound above 6 kHz and its energy in a sliding 0.5 ms window. At each start and end
// of a segment, the loudest window within 1 ms of it; in each segment's steady middle (2 ms in
// from either end), the loudest window there. Each edge is compared with the steady middles of
// the segments that meet at it, and the worst edge is returned: a square wave's own edge makes
// 0 dB or less (a start or an end steps half as far as an edge of the wave), a click well over.
struct EdgeTransient {
  double worst_dB = 0.0;
  int64_t at_ns = 0;  // the worst edge
};
EdgeTransient edgeTransient(const std::vector<float>& samples,
                            const std::vector<pc::ToneSegment>& timeline);

// The shortest half-wave (run of samples of one sign between two changes of sign, zeros ending
// a run) inside the stretch [from, to), in samples.
std::size_t shortestHalfWave(const std::vector<float>& samples, std::size_t from, std::size_t to);

}  // namespace vexar::test
