#pragma once

// The speaker through the host's audio device: the synthesiser renders the speaker's timeline
// a fixed latency behind game time, with game time mapped to wall time by the pacing's origin,
// at the pace of the device's own clock (audio_sync.h).
//
// The game thread tells this class two things at every serviced checkpoint: where the wall-time
// origin is (it moves at a rebase and after a pause) and how far game time has got. The audio
// callback reads both from atomics; it never blocks and never allocates.

#include <atomic>
#include <cstdint>

#include "port/realtime/audio_sync.h"
#include "backends/sdl/sdl_handles.h"
#include "game/pc/tone_synth.h"

namespace vexar::platform::sdl {

// The host's monotonic clock in nanoseconds, shared by pacing and the audio callback.
int64_t wallNow_ns();

class AudioOutput {
 public:
  static constexpr int kRate_hz = 48'000;
  // Sound follows game time this far behind, so that the tones a checkpoint queues are in the
  // synthesiser before the callback reaches them.
  // The sound follows the device's pace (audio_sync.h), so it stays within a few milliseconds
  // of this; a jump happens outside 12-40 ms.
  static constexpr int64_t kLatency_ns = 22'000'000;
  // 10 ms blocks: a whole number of milliseconds, which the timer-driven drivers (disk, dummy)
  // keep best.
  static constexpr int kBufferSamples = 480;
  // The wave's height at volume 100: loud enough, with room left for the band-limited edges.
  static constexpr double kFullVolumeAmplitude = 0.25;

  // Opens the default audio device. Without one, prints one warning line and stays silent.
  AudioOutput(ToneSynth& synth, int volume_percent);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open() const { return device_.id() != 0; }

  // Starts the callback: game time `game_ns` is now.
  void start(int64_t origin_ns);
  // Game time is wall time minus `origin_ns`.
  void setOrigin(int64_t origin_ns) { origin_ns_.store(origin_ns, std::memory_order_relaxed); }
  // The game has got as far as `game_ns`: sound up to there is known.
  void setGameTime(int64_t game_ns) { gameTime_ns_.store(game_ns, std::memory_order_release); }
  // While paused the callback plays silence and the synthesiser stands still.
  void setPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }

  // Blocks that needed sound the game had not yet reached, or had to jump while sounding.
  uint64_t underruns() const { return jumps() + overruns(); }
  // The two kinds apart: jumps while sounding, and blocks past the game's time.
  uint64_t jumps() const { return jumps_.load(std::memory_order_relaxed); }
  uint64_t overruns() const { return overruns_.load(std::memory_order_relaxed); }
  // How far the sound was behind game time at the blocks' starts: the least, the most and the
  // mean, in nanoseconds (0 before the first block); and the device's measured pace (wall time
  // per nominal time of its samples: 1.02 is 2 % slow).
  int64_t leastLatency_ns() const { return leastLatency_ns_.load(std::memory_order_relaxed); }
  int64_t mostLatency_ns() const { return mostLatency_ns_.load(std::memory_order_relaxed); }
  int64_t meanLatency_ns() const;
  double devicePace() const { return devicePace_.load(std::memory_order_relaxed); }

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  void fill(float* out, std::size_t count);

  ToneSynth& synth_;
  Subsystem subsystem_{SDL_INIT_AUDIO};
  AudioDevice device_;
  std::atomic<int64_t> origin_ns_{0};
  std::atomic<int64_t> gameTime_ns_{0};
  std::atomic<bool> paused_{false};
  std::atomic<bool> started_{false};
  std::atomic<uint64_t> jumps_{0};
  std::atomic<uint64_t> overruns_{0};
  std::atomic<int64_t> leastLatency_ns_{0};
  std::atomic<int64_t> mostLatency_ns_{0};
  std::atomic<int64_t> latencySum_ns_{0};
  std::atomic<int64_t> latencyBlocks_{0};
  std::atomic<double> devicePace_{1.0};
  // Audio thread only.
  StretchedRender stretched_{synth_};
  RateFollower follower_;
  bool firstBlock_ = true;
  bool endedSilent_ = true;  // the last block's last sample was silence
};

}  // namespace vexar::platform::sdl
