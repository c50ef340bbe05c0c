#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/pc/result.h"
#include "game/pc/speaker.h"
#include "port/files/file_writer.h"
#include "port/sound/timeline_sound.h"
#include "port/sound/voice.h"

namespace vexar::pc {

// Writes the timeline as CSV: the header `start_s,end_s,frequency_hz`, then one segment a row,
// times in seconds with 6 decimals, frequency in Hz with 3. When the file cannot be written,
// fails with the cause (e.g. "No such file or directory"); never throws.
Result<void> writeToneList(const std::string& path, const std::vector<ToneSegment>& timeline);
// The same into a file opened before the run (so that a path that cannot be written stops the
// run before it starts); commits it.
Result<void> writeToneList(port::files::FileWriter& file, const std::vector<ToneSegment>& timeline);

// The tone list of a run written as it goes (--tones), as a recording's keys are: each segment
// once it has ended (it never changes after that), a block every 100 ms of game time, into
// FILE.part beside the path, renamed over the path when the run ends. So the list costs no
// memory however long the run, and a run killed outright keeps all but its last 100 ms in
// FILE.part. A run that goes back to a save state changes its past: it keeps its list whole
// and writes it at the end (writeToneList).
class ToneListStream {
 public:
  explicit ToneListStream(const std::string& path);
  bool ok() const { return file_.ok(); }
  const std::string& reason() const { return file_.reason(); }

  // At a checkpoint: writes the segments that ended by `now_ns`.
  void follow(const Speaker& speaker, int64_t now_ns);
  // Writes the rest and puts the file in place, or fails with the cause.
  Result<void> finish(const Speaker& speaker);

 private:
  void take(const Speaker& speaker, int64_t until_ns);
  bool flush();

  port::files::FileWriter file_;
  std::string buffer_;
  std::size_t written_ = 0;  // segments of the run's whole timeline taken so far
  int64_t flushed_ns_ = 0;   // the game time of the last block written
  bool lost_ = false;        // segments let go before they were taken (never: see follow)
};

// How a WAV file sounds: the voice, and the volume (port/sound/volume.h: 100 is 0 dB, 0 silence).
struct WavSound {
  port::Voice voice = port::Voice::Clean;
  int volume_percent = 100;
};

// The square wave's height against full scale in a WAV file at volume 100.
inline constexpr double kWavAmplitude = port::TimelineSound::kAmplitude;

// Renders the timeline from game time 0 to `end_ns` (port::TimelineSound) in the chosen voice and
// writes it as a WAV file (48 kHz, 16-bit mono PCM). When the file cannot be written, fails with
// the cause; never throws.
Result<void> writeWav(const std::string& path, const std::vector<ToneSegment>& timeline,
                      int64_t end_ns, const WavSound& sound = {});
Result<void> writeWav(port::files::FileWriter& file, const std::vector<ToneSegment>& timeline,
                      int64_t end_ns, const WavSound& sound = {});

// Whether a WAV file can hold the sound up to game time `end_ns` (its sizes are 32-bit: about
// 6 hours at 48 kHz).
bool wavHolds(int64_t end_ns);

}  // namespace vexar::pc
