#pragma once

// What a host gives the pacer (pacer.h): its clock, its events and its output. The window
// (backends/sdl) and the page (backends/web) implement these; the tests implement them with a
// clock of their own.

#include <cmath>
#include <cstdint>

#include "game/pc/screen.h"
#include "port/realtime/hold.h"

namespace vexar::port {

// The host's monotonic clock, and its wait for events.
class HostClock {
 public:
  virtual ~HostClock() = default;
  // The host's monotonic clock, in nanoseconds.
  virtual int64_t now_ns() = 0;
  // Waits up to `timeout_ms` and hands every host event that came to the pacer (keys, Pause, a
  // lost picture: the pacer's input functions); may return as soon as one came. 0: takes the
  // events that are waiting, and does not wait. The game stands at its checkpoint while the
  // pacer waits, so a key reaches it at the same game time whether it ends the wait or not: a
  // host may simply sleep and look at its events after.
  virtual void waitForEvents(int timeout_ms) = 0;
};

// Where game time stands against the host's clock, for the sound: game time = (host time -
// origin) x speed. The game has got as far as `reached_ns` (sound up to there is known). While
// `silent` the sound is silence and stands still: the game is paused, or runs faster than real
// time, or a frame advance runs. Slower than real time (slow motion) the sound follows game
// time, its tones lasting longer at their own pitch.
struct SoundTimeline {
  int64_t now_ns = 0;  // the host's clock when this was told
  int64_t origin_ns = 0;
  int64_t reached_ns = 0;
  double speed = 1.0;
  bool silent = false;
};

// The host's picture and sound.
class PacerOutput {
 public:
  virtual ~PacerOutput() = default;
  // Shows the 320 x 200 picture.
  virtual void present(const pc::Screen::Pixels& pixels) = 0;
  // The display's refresh period: presents come at most once per period.
  virtual int64_t refreshPeriod_ns() const = 0;
  // Told at every serviced checkpoint, and whenever the origin moves or the game pauses.
  virtual void followSound(const SoundTimeline& timeline) = 0;
  // What holds the game changed (hold.h); the host may say so (the window's title, "Paused").
  virtual void holdChanged(const HoldState& /*state*/) {}
};

// Slow motion: game time runs at `speed` x the host's clock. A span of host time as game time,
// and a span of game time as host time (at real time exactly the same span).
inline int64_t gameSpanAt(int64_t host_ns, double speed) {
  return speed == 1.0 ? host_ns : std::llround(static_cast<double>(host_ns) * speed);
}
inline int64_t hostSpanAt(int64_t game_ns, double speed) {
  return speed == 1.0 ? game_ns : std::llround(static_cast<double>(game_ns) / speed);
}

}  // namespace vexar::port
