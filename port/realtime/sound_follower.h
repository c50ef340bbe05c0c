#pragma once

// The sound's side of the pacer, for a host whose audio device pulls blocks of samples (the
// window's audio callback): each block is the synthesiser's wave a fixed latency behind game
// time, with game time mapped to the host's clock by the pacer's origin, read at the pace of the
// device's own clock (audio_sync.h).
//
// The game thread tells it, at every serviced checkpoint, where the origin is and how far the
// game has got (follow(), from PacerOutput::followSound); the audio thread calls fill() for each
// block. They meet in atomics: fill() never blocks and never allocates.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "game/pc/tone_synth.h"
#include "port/realtime/audio_sync.h"
#include "port/realtime/pacer_host.h"

namespace vexar::port {

class SoundFollower {
 public:
  // Sound follows game time this far behind, so that the tones a checkpoint queues are in the
  // synthesiser before a block reaches them; the rate keeps it within a few milliseconds of
  // this, and a jump happens outside 8-40 ms (AudioSyncLimits); a busy machine moves it back
  // by up to 10 ms more (Headroom).
  static constexpr int64_t kLatency_ns = 14'000'000;
  // Blocks of 10 ms at 48 kHz: a whole number of milliseconds, which the timer-driven drivers
  // (SDL's disk and dummy drivers sleep whole milliseconds) keep best; 512 samples would be
  // 10.67 ms, slept as 10, and such a device would run 6 % fast. Every block wakes the audio
  // thread, and in the silent menu the wake-up costs the host more than the block: blocks of
  // 5 ms cost 0.1-0.2 % of a core more, for 5 ms less in the device's own buffer.
  static constexpr int kRate_hz = 48'000;
  static constexpr int kBlockSamples = 480;

  explicit SoundFollower(pc::ToneSynth& synth, int64_t latency_ns = kLatency_ns,
                         const AudioSyncLimits& limits = {},
                         const HeadroomLimits& headroom = {});
  SoundFollower(const SoundFollower&) = delete;
  SoundFollower& operator=(const SoundFollower&) = delete;

  // --- The game thread ---
  void follow(const SoundTimeline& timeline) {
    origin_ns_.store(timeline.origin_ns, std::memory_order_relaxed);
    // Faster than real time is silent; the synthesiser takes slow motion only.
    const bool slow = timeline.speed > 0.0 && timeline.speed < 1.0;
    speed_.store(slow ? timeline.speed : 1.0, std::memory_order_relaxed);
    silent_.store(timeline.silent, std::memory_order_relaxed);
    reached_ns_.store(timeline.reached_ns, std::memory_order_release);
  }

  // The game has ended (the window shows its last word before it closes): the sound plays on
  // what the game reached, and a block past that is no longer one the game has yet to queue.
  void gameEnded() { ended_.store(true, std::memory_order_relaxed); }

  // --- The audio thread ---
  // The next `count` samples, for a block whose callback came at host time `now_ns`.
  void fill(float* out, std::size_t count, int64_t now_ns);
  // The device was closed and opens again: its first block finds its place as the very first
  // did, neither a jump nor a measure of the device's pace. Only while no callback runs.
  void restart() {
    firstBlock_ = true;
    endedSilent_ = true;
    follower_.interrupt();
  }

  // --- Figures, from any thread ---
  // Blocks that needed sound the game had not yet reached, or had to jump while sounding.
  uint64_t underruns() const { return jumps() + overruns(); }
  // The two kinds apart: jumps while sounding, and blocks past the game's time.
  uint64_t jumps() const { return jumps_.load(std::memory_order_relaxed); }
  uint64_t overruns() const { return overruns_.load(std::memory_order_relaxed); }
  // How far the sound was behind game time at the blocks' starts: the least, the most and the
  // mean, in nanoseconds (0 before the first block); and the device's measured pace (host time
  // per nominal time of its samples: 1.02 is 2 % slow).
  int64_t leastLatency_ns() const { return leastLatency_ns_.load(std::memory_order_relaxed); }
  int64_t mostLatency_ns() const { return mostLatency_ns_.load(std::memory_order_relaxed); }
  int64_t meanLatency_ns() const;
  int64_t blocks() const { return latencyBlocks_.load(std::memory_order_relaxed); }
  double devicePace() const { return devicePace_.load(std::memory_order_relaxed); }
  // How near a block's end came to what the game had reached, at the least (negative: past
  // it), in host time; 0 before the first block.
  int64_t leastMargin_ns() const {
    const int64_t margin_ns = leastMargin_ns_.load(std::memory_order_relaxed);
    return margin_ns == INT64_MAX ? 0 : margin_ns;
  }
  // How much further back than its latency the sound keeps for a busy machine (audio_sync.h).
  int64_t headroom_ns() const { return headroom_ns_.load(std::memory_order_relaxed); }

 private:
  void noteLatency(int64_t latency_ns);

  const int64_t latency_ns_;
  const AudioSyncLimits limits_;
  std::atomic<int64_t> origin_ns_{0};
  std::atomic<int64_t> reached_ns_{0};
  std::atomic<double> speed_{1.0};
  std::atomic<bool> silent_{true};
  std::atomic<bool> ended_{false};
  std::atomic<uint64_t> jumps_{0};
  std::atomic<uint64_t> overruns_{0};
  std::atomic<int64_t> leastLatency_ns_{0};
  std::atomic<int64_t> mostLatency_ns_{0};
  std::atomic<int64_t> latencySum_ns_{0};
  std::atomic<int64_t> latencyBlocks_{0};
  std::atomic<double> devicePace_{1.0};
  std::atomic<int64_t> headroom_ns_{0};
  std::atomic<int64_t> leastMargin_ns_{INT64_MAX};
  // The audio thread only.
  StretchedRender stretched_;
  RateFollower follower_;
  Headroom headroom_;
  bool firstBlock_ = true;
  bool endedSilent_ = true;  // the last block's last sample was silence
};

}  // namespace vexar::port
