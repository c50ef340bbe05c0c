#include "backends/headless/tone_output.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "game/pc/tone_synth.h"
#include "port/sound/voice_filter.h"
#include "port/sound/volume.h"

namespace vexar::platform {

namespace {

constexpr int kWavRate_hz = 48'000;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForWriting(const std::string& path, std::string& reason) {
  errno = 0;
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) reason = std::strerror(errno != 0 ? errno : EIO);
  return file;
}

// Flushes and closes, reporting a failure the buffered writes may have hidden (a full disk).
bool finish(File file, std::string& reason) {
  const bool written = std::ferror(file.get()) == 0;
  errno = 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (written && closed) return true;
  reason = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

// Seconds with 6 decimals, from whole nanoseconds, without a detour through floating point.
void printSeconds(std::FILE* file, int64_t t_ns) {
  const bool negative = t_ns < 0;
  const int64_t us = (negative ? -t_ns + 500 : t_ns + 500) / 1000;
  std::fprintf(file, "%s%" PRId64 ".%06" PRId64, negative ? "-" : "", us / 1'000'000,
               us % 1'000'000);
}

void putLittleEndian(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

bool writeToneList(const std::string& path, const std::vector<ToneSegment>& timeline,
                   std::string& reason) {
  File file = openForWriting(path, reason);
  if (!file) return false;
  std::fputs("start_s,end_s,frequency_hz\n", file.get());
  for (const ToneSegment& segment : timeline) {
    printSeconds(file.get(), segment.start_ns);
    std::fputc(',', file.get());
    printSeconds(file.get(), segment.end_ns);
    std::fprintf(file.get(), ",%.3f\n", segment.frequency_hz);
  }
  return finish(std::move(file), reason);
}

bool writeWav(const std::string& path, const std::vector<ToneSegment>& timeline, int64_t end_ns,
              std::string& reason, const WavSound& sound) {
  const int64_t sampleCount =
      std::max<int64_t>(0, std::llround(static_cast<double>(end_ns) * kWavRate_hz * 1e-9));
  constexpr int64_t kMaxSamples = (int64_t{1} << 31) / 2 - 64;  // a RIFF size fits 32 bits
  if (sampleCount > kMaxSamples) {
    reason = "the sound is too long for a WAV file";
    return false;
  }
  File file = openForWriting(path, reason);
  if (!file) return false;

  const auto dataBytes = static_cast<uint32_t>(sampleCount * 2);
  std::fputs("RIFF", file.get());
  putLittleEndian(file.get(), 36 + dataBytes, 4);
  std::fputs("WAVEfmt ", file.get());
  putLittleEndian(file.get(), 16, 4);               // fmt chunk size
  putLittleEndian(file.get(), 1, 2);                // PCM
  putLittleEndian(file.get(), 1, 2);                // mono
  putLittleEndian(file.get(), kWavRate_hz, 4);      // samples a second
  putLittleEndian(file.get(), kWavRate_hz * 2, 4);  // bytes a second
  putLittleEndian(file.get(), 2, 2);                // bytes a sample frame
  putLittleEndian(file.get(), 16, 2);               // bits a sample
  std::fputs("data", file.get());
  putLittleEndian(file.get(), dataBytes, 4);

  // The synth takes its segments through its ring: keep it topped up a block ahead.
  auto synth = std::make_unique<ToneSynth>(kWavRate_hz,
                                           kWavAmplitude * port::volumeGain(sound.volume_percent));
  port::VoiceFilter filter(sound.voice, kWavRate_hz);
  port::chooseVoice(sound.voice, *synth, filter);
  constexpr std::size_t kBlock = 1024;
  std::array<float, kBlock> samples{};
  std::array<uint8_t, kBlock * 2> bytes{};
  std::size_t nextSegment = 0;
  for (int64_t done = 0; done < sampleCount;) {
    while (nextSegment < timeline.size() && synth->push(timeline[nextSegment])) ++nextSegment;
    const auto count = static_cast<std::size_t>(std::min<int64_t>(kBlock, sampleCount - done));
    synth->render(samples.data(), count);
    filter.process(samples.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto value = static_cast<int16_t>(
          std::lround(std::clamp(static_cast<double>(samples[i]), -1.0, 1.0) * 32767.0));
      const auto word = static_cast<uint16_t>(value);
      bytes[2 * i] = static_cast<uint8_t>(word & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(word >> 8);
    }
    if (std::fwrite(bytes.data(), 2, count, file.get()) != count) break;
    done += static_cast<int64_t>(count);
  }
  return finish(std::move(file), reason);
}

}  // namespace vexar::platform
