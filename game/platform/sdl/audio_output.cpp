#include "game/platform/sdl/audio_output.h"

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

void AudioOutput::fill(float* out, std::size_t count) {
  if (paused_.load(std::memory_order_relaxed)) {
    std::memset(out, 0, count * sizeof(float));
    return;
  }
  const int64_t wanted_ns = wallNow_ns() - origin_ns_.load(std::memory_order_relaxed) - kLatency_ns;
  const int64_t drift_ns = synth_.position_ns() - wanted_ns;
  switch (decideAudioStep(drift_ns, firstBlock_, endedSilent_)) {
    case AudioStep::Continue:
      synth_.render(out, count);
      break;
    case AudioStep::Nudge:
      synth_.renderAt(synth_.position_ns() + nudgeBy(drift_ns), out, count);
      break;
    case AudioStep::Jump:
      jumps_.fetch_add(1, std::memory_order_relaxed);
      synth_.renderAt(wanted_ns, out, count);
      break;
    case AudioStep::QuietJump:
      synth_.renderAt(wanted_ns, out, count);
      break;
  }
  firstBlock_ = false;
  // The synthesiser's silence is exact zeros; a sounding wave is hardly ever exactly zero.
  endedSilent_ = count == 0 || out[count - 1] == 0.0f;
  // Sound past the point the game has reached may miss tones it has yet to queue.
  if (synth_.position_ns() > gameTime_ns_.load(std::memory_order_acquire)) {
    overruns_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace vexar::platform::sdl
