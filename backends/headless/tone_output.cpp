#include "backends/headless/tone_output.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "port/files/file_writer.h"
#include "port/sound/timeline_sound.h"

namespace vexar::pc {

namespace {

constexpr int kWavRate_hz = port::TimelineSound::kRate_hz;
constexpr int64_t kMaxWavSamples = (int64_t{1} << 31) / 2 - 64;  // a RIFF size fits 32 bits

int64_t wavSampleCount(int64_t end_ns) { return port::TimelineSound::sampleAt(end_ns); }

// Seconds with 6 decimals, from whole nanoseconds, without a detour through floating point.
std::string secondsText(int64_t t_ns) {
  const bool negative = t_ns < 0;
  const int64_t us = (negative ? -t_ns + 500 : t_ns + 500) / 1000;
  char text[48];
  std::snprintf(text, sizeof text, "%s%" PRId64 ".%06" PRId64, negative ? "-" : "",
                us / 1'000'000, us % 1'000'000);
  return text;
}

// The bytes of an output, handed to the file writer a block at a time: a WAV of hours never
// has to fit in memory, and a write that fails keeps the system's reason.
class Output {
 public:
  explicit Output(port::files::FileWriter& file) : file_(file) {}
  void put(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= kBlock_bytes) flush();
  }
  void putLittleEndian(uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) buffer_ += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  bool flush() {
    const bool written = file_.write(buffer_);
    buffer_.clear();
    return written;
  }
  // Everything written and the file put in place; else the reason of the step that failed.
  Result<void> finish() {
    if (flush() && file_.commit()) return {};
    return Failure{file_.reason()};
  }

 private:
  static constexpr std::size_t kBlock_bytes = 1 << 16;
  port::files::FileWriter& file_;
  std::string buffer_;
};

// One row of a tone list: start and end in seconds with 6 decimals, the frequency with 3.
std::string toneRow(const ToneSegment& segment) {
  std::string row = secondsText(segment.start_ns) + "," + secondsText(segment.end_ns);
  char frequency[48];
  std::snprintf(frequency, sizeof frequency, ",%.3f\n", segment.frequency_hz);
  return row + frequency;
}

constexpr std::string_view kToneListHeader = "start_s,end_s,frequency_hz\n";

}  // namespace

Result<void> writeToneList(port::files::FileWriter& file,
                           const std::vector<ToneSegment>& timeline) {
  Output out(file);
  out.put(kToneListHeader);
  for (const ToneSegment& segment : timeline) out.put(toneRow(segment));
  return out.finish();
}

namespace {

port::files::WriterOptions streamOptions() {
  port::files::WriterOptions options;
  options.partSuffix = ".part";
  options.syncEvery = std::chrono::milliseconds(100);
  return options;
}

// A block of rows is written once this much game time has passed since the last.
constexpr int64_t kStreamBlock_ns = 100'000'000;

}  // namespace

ToneListStream::ToneListStream(const std::string& path) : file_(path, streamOptions()) {
  buffer_ = kToneListHeader;
  flush();
}

void ToneListStream::take(const Speaker& speaker, int64_t until_ns) {
  const std::vector<ToneSegment>& timeline = speaker.timeline();
  const std::size_t start = speaker.timelineStart();
  if (written_ < start) {
    lost_ = true;  // the speaker let segments go before this list took them
    written_ = start;
  }
  for (std::size_t i = written_ - start; i < timeline.size() && timeline[i].end_ns <= until_ns;
       ++i) {
    buffer_ += toneRow(timeline[i]);
    ++written_;
  }
}

bool ToneListStream::flush() {
  const bool written = file_.write(buffer_);
  buffer_.clear();
  return written;
}

void ToneListStream::follow(const Speaker& speaker, int64_t now_ns) {
  take(speaker, now_ns);
  if (now_ns - flushed_ns_ >= kStreamBlock_ns || buffer_.size() >= (1u << 16)) {
    flush();
    flushed_ns_ = now_ns;
  }
}

Result<void> ToneListStream::finish(const Speaker& speaker) {
  take(speaker, INT64_MAX);
  if (lost_) {
    return Failure{"the tones were let go before they were written (a fault of this program's)"};
  }
  if (flush() && file_.commit()) return {};
  return Failure{file_.reason()};
}

Result<void> writeToneList(const std::string& path, const std::vector<ToneSegment>& timeline) {
  port::files::FileWriter file(path);
  return writeToneList(file, timeline);
}

bool wavHolds(int64_t end_ns) { return wavSampleCount(end_ns) <= kMaxWavSamples; }

Result<void> writeWav(const std::string& path, const std::vector<ToneSegment>& timeline,
                      int64_t end_ns, const WavSound& sound) {
  port::files::FileWriter file(path);
  return writeWav(file, timeline, end_ns, sound);
}

Result<void> writeWav(port::files::FileWriter& file, const std::vector<ToneSegment>& timeline,
                      int64_t end_ns, const WavSound& sound) {
  const int64_t sampleCount = wavSampleCount(end_ns);
  if (sampleCount > kMaxWavSamples) return Failure{"the sound is too long for a WAV file"};
  Output out(file);

  const auto dataBytes = static_cast<uint32_t>(sampleCount * 2);
  out.put("RIFF");
  out.putLittleEndian(36 + dataBytes, 4);
  out.put("WAVEfmt ");
  out.putLittleEndian(16, 4);               // fmt chunk size
  out.putLittleEndian(1, 2);                // PCM
  out.putLittleEndian(1, 2);                // mono
  out.putLittleEndian(kWavRate_hz, 4);      // samples a second
  out.putLittleEndian(kWavRate_hz * 2, 4);  // bytes a second
  out.putLittleEndian(2, 2);                // bytes a sample frame
  out.putLittleEndian(16, 2);               // bits a sample
  out.put("data");
  out.putLittleEndian(dataBytes, 4);

  port::TimelineSound renderer(sound.voice, sound.volume_percent);
  constexpr std::size_t kBlock = 1024;
  std::array<int16_t, kBlock> samples{};
  std::array<char, kBlock * 2> bytes{};
  for (int64_t done = 0; done < sampleCount;) {
    const auto count = static_cast<std::size_t>(std::min<int64_t>(kBlock, sampleCount - done));
    renderer.render(timeline, 0, std::span(samples.data(), count));
    for (std::size_t i = 0; i < count; ++i) {
      const auto word = static_cast<uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<char>(word & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(word >> 8);
    }
    out.put(std::string_view(bytes.data(), 2 * count));
    if (!file.ok()) break;  // a full disk: no use rendering the rest
    done += static_cast<int64_t>(count);
  }
  return out.finish();
}

}  // namespace vexar::pc
