#include "backends/sdl/audio_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vexar::platform::sdl {

int64_t wallNow_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

AudioOutput::AudioOutput(ToneSynth& synth, int volume_percent) : synth_(synth) {
  const int volume = std::clamp(volume_percent, 0, 100);
  synth_.setAmplitude(kFullVolumeAmplitude * volume / 100.0);
  if (!subsystem_.ok()) {
    std::fprintf(stderr, "vexar: no audio device (%s); playing without sound\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kRate_hz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &AudioOutput::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device wants.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (id == 0) {
    std::fprintf(stderr, "vexar: no audio device (%s); playing without sound\n", SDL_GetError());
    return;
  }
  device_.reset(id);
}

AudioOutput::~AudioOutput() {
  // Closing the device waits for a running callback to return; after it none starts.
  device_.reset();
}

void AudioOutput::start(int64_t origin_ns) {
  setOrigin(origin_ns);
  if (open() && !started_.exchange(true)) SDL_PauseAudioDevice(device_.id(), 0);
}

void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioOutput*>(self)->fill(reinterpret_cast<float*>(stream),
                                        static_cast<std::size_t>(bytes) / sizeof(float));
}

int64_t AudioOutput::meanLatency_ns() const {
  const int64_t blocks = latencyBlocks_.load(std::memory_order_relaxed);
  return blocks == 0 ? 0 : latencySum_ns_.load(std::memory_order_relaxed) / blocks;
}

void AudioOutput::fill(float* out, std::size_t count) {
  if (paused_.load(std::memory_order_relaxed)) {
    std::memset(out, 0, count * sizeof(float));
    follower_.interrupt();
    return;
  }
  const int64_t wall_ns = wallNow_ns();
  const int64_t wanted_ns = wall_ns - origin_ns_.load(std::memory_order_relaxed) - kLatency_ns;
  int64_t drift_ns = stretched_.position_ns() - wanted_ns;
  const auto block_ns = static_cast<int64_t>(count) * 1'000'000'000 / kRate_hz;
  const AudioStep step = decideAudioStep(drift_ns, firstBlock_, endedSilent_);
  if (step == AudioStep::Jump) jumps_.fetch_add(1, std::memory_order_relaxed);
  if (step != AudioStep::Continue) {
    follower_.jumped();
    drift_ns = 0;
  }
  const double rate = follower_.update(wall_ns, drift_ns, block_ns);
  if (step == AudioStep::Continue) {
    stretched_.render(rate, out, count);
  } else {
    stretched_.renderAt(wanted_ns, rate, out, count);
  }
  firstBlock_ = false;
  // The synthesiser's silence is exact zeros (and so is its stretched reading); a sounding wave
  // is hardly ever exactly zero.
  endedSilent_ = count == 0 || out[count - 1] == 0.0f;

  const int64_t latency_ns = kLatency_ns - drift_ns;
  const int64_t blocks = latencyBlocks_.fetch_add(1, std::memory_order_relaxed);
  latencySum_ns_.fetch_add(latency_ns, std::memory_order_relaxed);
  if (blocks == 0 || latency_ns < leastLatency_ns_.load(std::memory_order_relaxed)) {
    leastLatency_ns_.store(latency_ns, std::memory_order_relaxed);
  }
  if (blocks == 0 || latency_ns > mostLatency_ns_.load(std::memory_order_relaxed)) {
    mostLatency_ns_.store(latency_ns, std::memory_order_relaxed);
  }
  devicePace_.store(follower_.pace(), std::memory_order_relaxed);

  // Sound past the point the game has reached may miss tones it has yet to queue.
  if (stretched_.position_ns() > gameTime_ns_.load(std::memory_order_acquire)) {
    overruns_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace vexar::platform::sdl
