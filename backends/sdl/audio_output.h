#pragma once

// The speaker through the host's audio device: the device's callback asks the pacer's
// SoundFollower (port/realtime/sound_follower.h) for each block, the wave a fixed latency behind
// game time at the pace of the device's own clock, then through the chosen voice's filter. This
// class opens the device, hands its callback the host's clock, and takes the player's volume and
// voice at any time (the port menu), each from the next block on.

#include <cstdint>
#include <vector>

#include "backends/sdl/sdl_handles.h"
#include "game/pc/tone_synth.h"
#include "port/realtime/pacer_host.h"
#include "port/realtime/sound_follower.h"
#include "port/sound/voice.h"
#include "port/sound/voice_filter.h"

namespace vexar::pc::sdl {

// The host's monotonic clock in nanoseconds, shared by the pacer and the audio callback.
int64_t wallNow_ns();

class AudioOutput {
 public:
  static constexpr int kRate_hz = port::SoundFollower::kRate_hz;
  // The wave's height at volume 100: loud enough, with room left for the band-limited edges.
  static constexpr double kFullVolumeAmplitude = 0.25;

  // Opens the default audio device. Without one, prints one warning line and stays silent.
  AudioOutput(ToneSynth& synth, int volume_percent, port::Voice voice = port::Voice::Clean);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool open() const { return device_.id() != 0; }
  // Whether the output rests: its device closed for a while, and its thread with it.
  bool resting() const { return resting_; }
  int rests() const { return rests_; }
  // Closes the device while nothing sounds: a sleeping sound card still wakes the program for
  // every block. wake() opens it again, the sound in its place behind game time from the first
  // block on.
  void rest();
  void wake();
  // Whether a device-removed event is about this output's device.
  bool isDevice(const SDL_AudioDeviceEvent& event) const {
    return event.iscapture == 0 && open() && event.which == device_.id();
  }

  // From the pacer (PacerOutput::followSound): the first call with the game in step starts the
  // device.
  void follow(const port::SoundTimeline& timeline);

  // The volume (0-100, heard in even steps: port/sound/volume.h; 0 is silence) and the voice.
  // Either may be called while the device plays: neither locks.
  void setVolume(int volume_percent);
  void setVoice(port::Voice voice);

  const port::SoundFollower& follower() const { return follower_; }
  // The game has ended: the sound plays on to where it stopped (SoundFollower::gameEnded).
  void gameEnded() { follower_.gameEnded(); }

  // Game time jumped (a restore, a rewind): `synth` plays the speaker's `timeline` from game
  // time `game_ns` on, as far behind it as the sound follows (synth_restart.h). The callback is
  // held off meanwhile (the device's lock), so the game's thread may move the synthesiser.
  void restartAt(ToneSynth& synth, const std::vector<ToneSegment>& timeline, int64_t game_ns);

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  // SDL_INIT_AUDIO, once the sound libraries' own messages are routed away from the error
  // output: the game says in one line that there is no device.
  static Uint32 quietAudioSubsystem();
  void openDevice();

  ToneSynth& synth_;
  port::SoundFollower follower_;
  port::VoiceFilter filter_;
  Subsystem subsystem_{quietAudioSubsystem()};
  AudioDevice device_;
  bool started_ = false;
  bool resting_ = false;
  int rests_ = 0;
};

}  // namespace vexar::pc::sdl
