#include "backends/sdl/audio_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vexar::platform::sdl {

int64_t wallNow_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

AudioOutput::AudioOutput(ToneSynth& synth, int volume_percent) : follower_(synth) {
  const int volume = std::clamp(volume_percent, 0, 100);
  synth.setAmplitude(kFullVolumeAmplitude * volume / 100.0);
  if (!subsystem_.ok()) {
    std::fprintf(stderr, "vexar: no audio device (%s); playing without sound\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kRate_hz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = port::SoundFollower::kBlockSamples;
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

void AudioOutput::follow(const port::SoundTimeline& timeline) {
  follower_.follow(timeline);
  if (!started_ && open()) {
    started_ = true;
    SDL_PauseAudioDevice(device_.id(), 0);
  }
}

void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioOutput*>(self)->follower_.fill(reinterpret_cast<float*>(stream),
                                                  static_cast<std::size_t>(bytes) / sizeof(float),
                                                  wallNow_ns());
}

}  // namespace vexar::platform::sdl
