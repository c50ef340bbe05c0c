/*
 * Measures sounds for the voices' tests, from WAV files or from samples in memory. The click
 * measure builds on the others: it high-passes the samples, turns them into running sums of
 * energy, and compares short windows around each tone edge with windows inside the steady tones.
 * Tone times are in nanoseconds and are turned into sample indices at 48 kHz before the samples
 * are touched. Ranges are half open, and the level, energy and half-wave measures cut them to the
 * samples there are.
 */
#include "tests/port/sound/sound_measures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "game/frontend/frontend.h"
#include "game/pc/clock.h"

namespace vexar::test {

namespace {

// Goes from the last byte to the first, so the last ends up highest: 80 BB 00 00 gives 0xBB80,
// 48000. The cast to uint8_t keeps bytes of 0x80 and up from being sign-extended over the rest.
// The caller makes sure the bytes exist.
uint32_t littleEndian(const std::string& bytes, std::size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// Sums of squares from the start: the energy of [a, b) is sums[b] - sums[a].
std::vector<double> runningEnergy(const std::vector<float>& samples) {
  // One entry more than there are samples, so that sums[0] is 0 and a window can end right after
  // the last sample.
  std::vector<double> sums(samples.size() + 1, 0.0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    sums[i + 1] = sums[i] + static_cast<double>(samples[i]) * samples[i];
  }
  return sums;
}

constexpr std::size_t kWindow = 24;        // 0.5 ms
constexpr std::size_t kEdgeReach = 48;     // 1 ms either side of an edge
constexpr std::size_t kSteadyMargin = 96;  // 2 ms in from a segment's ends
constexpr double kClickBand_hz = 6'000.0;

// The loudest window whose centre lies in [from, to).
double loudestWindow(const std::vector<double>& sums, std::size_t from, std::size_t to) {
  double loudest = 0.0;
  const std::size_t half = kWindow / 2;
  // Starting at `half` or later keeps the unsigned subtraction from wrapping, and the second
  // condition keeps the window's end inside the sums. If no window fits, the result is 0.
  for (std::size_t centre = std::max(from, half); centre < to && centre + half < sums.size();
       ++centre) {
    loudest = std::max(loudest, sums[centre + half] - sums[centre - half]);
  }
  return loudest;
}

}  // namespace

// Rounds up: 10,000 ns is 0.48 of a sample and gives 1. The time must not be negative, as the
// index is unsigned.
std::size_t sampleAt(int64_t t_ns) {
  return static_cast<std::size_t>(std::ceil(static_cast<double>(t_ns) * kRate_hz * 1e-9));
}

std::vector<pc::ToneSegment> titleTuneTimeline() {
  pc::Clock clock;
  pc::Speaker speaker(clock);
  for (const std::string_view music : titleTune) speaker.playTune(music);
  return speaker.timeline();
}

std::vector<float> readWav(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The size is tested first, so the reads after it stay in bounds. Only the plain 44-byte header
  // passes: PCM, with the data chunk straight after the format and its length equal to the rest of
  // the file. A file that could not be opened reads as empty and fails here too.
  const bool isWav = bytes.size() >= 44 && bytes.compare(0, 4, "RIFF") == 0 &&
                     bytes.compare(8, 8, "WAVEfmt ") == 0 && littleEndian(bytes, 20, 2) == 1 &&
                     littleEndian(bytes, 22, 2) == 1 && littleEndian(bytes, 24, 4) == 48'000 &&
                     littleEndian(bytes, 34, 2) == 16 && bytes.compare(36, 4, "data") == 0 &&
                     littleEndian(bytes, 40, 4) == bytes.size() - 44;
  if (!isWav) {
    ADD_FAILURE() << path << " is not a 48 kHz 16-bit mono WAV file";
    return {};
  }
  std::vector<float> samples((bytes.size() - 44) / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Through uint16_t to int16_t to get the sign back: 0xFFFF is -1, not 65535. Dividing by 32767
    // makes the highest sample exactly 1; the lowest, -32768, lands a hair below -1.
    const auto word = static_cast<uint16_t>(littleEndian(bytes, 44 + 2 * i, 2));
    samples[i] = static_cast<float>(static_cast<int16_t>(word)) / 32767.0f;
  }
  return samples;
}

std::string outputPath(const std::string& name) {
  // In a suite's set-up there is a suite but no test yet.
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  const ::testing::TestInfo* test = unit.current_test_info();
  const std::string owner = test != nullptr
                                ? std::string(test->test_suite_name()) + "_" + test->name()
                                : std::string(unit.current_test_suite()->name());
  // ctest runs each test in a process of its own, several at once: a suite's set-up runs in each.
  return ::testing::TempDir() + "vexar_" + owner + "_" + std::to_string(getpid()) + "_" + name;
}

double energy(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return sum;
}

double rms_dB(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  // Cut to the samples before dividing, so the mean is over those really summed, even with the
  // default `to`. An empty stretch has no mean and counts as silence.
  to = std::min(to, samples.size());
  if (to <= from) return -INFINITY;
  return 10.0 * std::log10(energy(samples, from, to) / static_cast<double>(to - from));
}

std::vector<float> above(const std::vector<float>& samples, double cutoff_hz) {
  constexpr int kHalf = 127;
  std::vector<double> taps(2 * kHalf + 1);
  const double fc = cutoff_hz / kRate_hz;
  for (int n = -kHalf; n <= kHalf; ++n) {
    // The window is 0 at both ends and 1 in the middle, where x is pi: 0.42 + 0.5 + 0.08.
    const double x = std::numbers::pi * (n + kHalf) / kHalf;  // 0 .. 2 pi over the taps
    const double blackman = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
    // At n = 0 the quotient would be 0 / 0, so its limit stands in: for 6 kHz, fc is 0.125 and the
    // middle tap 0.25.
    const double sinc =
        n == 0 ? 2.0 * fc : std::sin(2.0 * std::numbers::pi * fc * n) / (std::numbers::pi * n);
    taps[static_cast<std::size_t>(n + kHalf)] = -sinc * blackman;  // the low-pass, taken away
  }
  double dc = 0.0;  // make the low-pass exactly 1 at 0 Hz, so the high-pass passes no DC
  for (const double tap : taps) dc -= tap;
  // The taps are negative, so `dc` is positive and they now sum to -1; the 1 added to the middle
  // tap brings the sum to 0.
  for (double& tap : taps) tap /= dc;
  taps[kHalf] += 1.0;  // what passes: all of it, less the low-pass

  std::vector<float> high(samples.size(), 0.0f);
  const auto size = static_cast<std::ptrdiff_t>(samples.size());
  for (std::ptrdiff_t i = 0; i < size; ++i) {
    double sum = 0.0;
    // The taps reach equally far to both sides, which keeps the result in step with the input.
    // Beyond the ends the sound counts as silence.
    for (std::ptrdiff_t k = -kHalf; k <= kHalf; ++k) {
      const std::ptrdiff_t j = i - k;
      if (j >= 0 && j < size) {
        sum += taps[static_cast<std::size_t>(k + kHalf)] * samples[static_cast<std::size_t>(j)];
      }
    }
    high[static_cast<std::size_t>(i)] = static_cast<float>(sum);
  }
  return high;
}

EdgeTransient edgeTransient(const std::vector<float>& samples,
                            const std::vector<pc::ToneSegment>& timeline) {
  const std::vector<double> sums = runningEnergy(above(samples, kClickBand_hz));
  std::vector<double> steady(timeline.size(), 0.0);
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    const std::size_t start = sampleAt(timeline[i].start_ns) + kSteadyMargin;
    const std::size_t end = sampleAt(timeline[i].end_ns);
    // A segment of 10 ms has 480 samples, so its window centres run from 96 to 383. One of 4 ms or
    // less has no steady middle and keeps 0.
    if (end > start + kSteadyMargin) steady[i] = loudestWindow(sums, start, end - kSteadyMargin);
  }
  EdgeTransient worst{-INFINITY, 0};
  auto judge = [&](int64_t at_ns, double reference) {
    const std::size_t at = sampleAt(at_ns);
    const double edge = loudestWindow(sums, at > kEdgeReach ? at - kEdgeReach : 0, at + kEdgeReach);
    // The floors keep the logarithm finite: silence against silence gives 0 dB.
    const double ratio_dB = 10.0 * std::log10(std::max(edge, 1e-30) / std::max(reference, 1e-30));
    if (ratio_dB > worst.worst_dB) worst = {ratio_dB, at_ns};
  };
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    // Segments must be in time order, and they join only if the times are equal to the nanosecond.
    // The shared edge is then left to the earlier segment's end.
    const bool joinsPrevious = i > 0 && timeline[i - 1].end_ns == timeline[i].start_ns;
    const bool joinsNext =
        i + 1 < timeline.size() && timeline[i + 1].start_ns == timeline[i].end_ns;
    // An edge between two segments is judged once, against the louder of the two.
    if (!joinsPrevious) judge(timeline[i].start_ns, steady[i]);
    judge(timeline[i].end_ns, joinsNext ? std::max(steady[i], steady[i + 1]) : steady[i]);
  }
  return worst;
}

std::size_t shortestHalfWave(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  auto signOf = [&](std::size_t i) { return samples[i] > 0.0f ? 1 : samples[i] < 0.0f ? -1 : 0; };
  to = std::min(to, samples.size());
  if (from >= to) return SIZE_MAX;
  std::size_t shortest = SIZE_MAX;
  std::size_t runStart = SIZE_MAX;  // where the run under way began, once a sign has changed
  int sign = signOf(from);
  for (std::size_t i = from + 1; i < to; ++i) {
    const int now = signOf(i);
    if (now == sign) continue;
    // Only a run with a change of sign at both ends counts, as the first and last may be cut off
    // by the stretch. Signs + + - - - + + give 3, and with no complete run the result stays
    // SIZE_MAX.
    if (runStart != SIZE_MAX && sign != 0) shortest = std::min(shortest, i - runStart);
    runStart = i;
    sign = now;
  }
  return shortest;
}

}  // namespace vexar::test
