#include "backends/sdl/audio_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "port/realtime/synth_restart.h"
#include "port/sound/volume.h"

namespace vexar::pc::sdl {

namespace {

#ifdef __linux__
void dropAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}
#endif

}  // namespace

Uint32 AudioOutput::quietAudioSubsystem() {
#ifdef __linux__
  // Without a sound card ALSA's library prints eight lines of its own configuration's errors as
  // SDL tries it, before SDL tells the game there is no device. Its messages go to a handler
  // that drops them: the library SDL loads is this one, kept loaded for the program's life.
  static const bool quiet = [] {
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (alsa == nullptr) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    const auto set =
        reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"));
    return set != nullptr && set(&dropAlsaMessage) == 0;
  }();
  (void)quiet;
#endif
  return SDL_INIT_AUDIO;
}

int64_t wallNow_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

AudioOutput::AudioOutput(ToneSynth& synth, int volume_percent, port::Voice voice)
    : synth_(synth), follower_(synth), filter_(voice, static_cast<double>(kRate_hz)) {
  setVolume(volume_percent);
  setVoice(voice);
  if (!subsystem_.ok()) {
    std::fprintf(stderr, "vexar: no audio device (%s); playing without sound\n", SDL_GetError());
    return;
  }
  openDevice();
}

void AudioOutput::openDevice() {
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

void AudioOutput::rest() {
  if (resting_ || !open()) return;
  device_.reset();  // waits for a running callback; after it none starts
  started_ = false;
  resting_ = true;
  ++rests_;
}

void AudioOutput::wake() {
  if (!resting_) return;
  resting_ = false;
  follower_.restart();
  openDevice();
}

AudioOutput::~AudioOutput() {
  // Closing the device waits for a running callback to return; after it none starts.
  device_.reset();
}

void AudioOutput::setVolume(int volume_percent) {
  synth_.setAmplitude(kFullVolumeAmplitude * port::volumeGain(std::clamp(volume_percent, 0, 100)));
}

void AudioOutput::setVoice(port::Voice voice) { port::chooseVoice(voice, synth_, filter_); }

void AudioOutput::follow(const port::SoundTimeline& timeline) {
  follower_.follow(timeline);
  // The device starts once the game is in step with the host's clock (opening the device may
  // have held it up): the first block finds its place 14 ms behind game time, so it must not
  // reach past what the game has got to.
  const bool inStep = timeline.reached_ns >= timeline.now_ns - timeline.origin_ns;
  if (!started_ && open() && inStep) {
    started_ = true;
    SDL_PauseAudioDevice(device_.id(), 0);
  }
}

void AudioOutput::restartAt(ToneSynth& synth, const std::vector<ToneSegment>& timeline,
                            int64_t game_ns) {
  if (open()) SDL_LockAudioDevice(device_.id());
  port::restartSynthAt(synth, timeline, game_ns - port::SoundFollower::kLatency_ns);
  if (open()) SDL_UnlockAudioDevice(device_.id());
}

void AudioOutput::callback(void* self, Uint8* stream, int bytes) {
  AudioOutput& output = *static_cast<AudioOutput*>(self);
  float* samples = reinterpret_cast<float*>(stream);
  const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
  output.follower_.fill(samples, count, wallNow_ns());
  output.filter_.process(samples, count);
}

}  // namespace vexar::pc::sdl
