#pragma once

// The pacer: turns the game's virtual time into the host's real time, for the window and the
// page alike. See README.md in this folder for the map.
//
// The game never sleeps and never reads a clock: every platform operation advances game time at
// once by its cost and calls the clock's checkpoint first. The backend hands every checkpoint to
// checkpoint(); there the pacer types the keys the host saw and the typematic repeats that are
// due, and keeps game time in step with the host's clock: it lets the game run a little ahead
// (PacingLimits::runAhead_ns), then stops it at a sync, sleeps in the host's event wait until the
// host's clock has caught up; and at a read of the keyboard it does so if the host's keys were
// last taken too long before (PacingLimits::keyLag_ns), so the read finds the keys pressed
// meanwhile. A changed picture is presented when the host's clock reaches the
// game time it stood at: once it has stood still a moment (quiet_ns), so a frame the game draws
// in several operations is never shown half drawn, at most once per display refresh, and never
// when it did not change. After a stall it moves the origin instead of racing to catch up; a hold
// (hold.h: Pause, the port menu, a hidden page, a pad pulled out) keeps game time (and the sound)
// still.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/pc/pc.h"
#include "port/realtime/hold.h"
#include "port/realtime/pacer_host.h"
#include "port/realtime/pacing_policy.h"
#include "port/realtime/typematic.h"

namespace vexar::port {

struct PacerOptions {
  PacingLimits limits;
  // Game time runs at this multiple of the host's clock (--speed; a replay at 20 x real time;
  // slow motion at 0.25-0.75, which setSpeed changes as the game goes). Faster than real time
  // the sound is silent; slower, it follows game time, its tones longer at their own pitch.
  double speed = 1.0;
  // False while a script plays the game's keys (--replay): the host's game keys are ignored.
  bool typeHostKeys = true;
  // Told of every key typed from the host, with its game time (--record).
  std::function<void(const pc::PcKey& key, int64_t time_ns)> onKeyTyped;
  // Whether the game runs on past a changed picture before the host's clock reaches its time:
  // the picture is kept (a copy) and presented when its time comes, while the game goes on up to
  // the run-ahead. The game then never has to stand level with the host's clock, and a sound
  // that plays what the game has reached keeps a lead (PacingLimits::waitLead_ns). Without it
  // (the page, the libretro core) the game waits at every picture until its time.
  bool runsPastPictures = false;
};

// Whether the game's sound is heard at `speed` x real time: at real time and slower (slow
// motion, its tones longer at their own pitch); faster, it is silent.
inline bool soundHeardAt(double speed) { return speed <= 1.0; }

// The window's pacing: its audio device pulls blocks of what the game has reached, 14 ms behind
// the host's clock, and its game thread may be woken late on a busy machine. The game runs past
// its pictures and keeps a lead at every wait, and may run further ahead, so that a play frame
// (55 ms) still costs one wait: `options` with those limits.
PacerOptions aheadOfPulledSound(PacerOptions options);

// What the pacer counted, for --stats.
struct PacerStats {
  int64_t presents = 0;
  // The longest host time between two presents while the picture kept changing: a picture that
  // stands still for a minute is not presented for a minute, and that is no gap.
  int64_t longestPresentGap_ns = 0;
  // The longest host time from a change of the picture (its game time on the host's clock) to
  // its present: the settling time, and more when the game is behind.
  int64_t longestPresentWait_ns = 0;
  int64_t syncs = 0;    // the game stopped to let the host's clock catch up
  int64_t waits = 0;    // calls of the host's event wait that waited
  int64_t rebases = 0;  // stalls given up on
  int64_t framesAdvanced = 0;  // frame advances that reached their present
  // How much later than asked the host's wait ended, at most, and how many waits ended more
  // than 5 ms late (a busy machine wakes the game's thread late); the longest present (the
  // display's answer, on the host's clock).
  int64_t latestWake_ns = 0;
  int64_t lateWakes = 0;
  int64_t longestPresent_ns = 0;
};

class Pacer {
 public:
  Pacer(pc::Pc& pc, HostClock& clock, PacerOutput& output, PacerOptions options = {});
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

  // The clock's checkpoint (Backend::onCheckpoint). Most return at once (CheckpointGate).
  void checkpoint() {
    // A read of the keyboard is serviced whatever the gate says: the host's keys may be due.
    const bool due = gate_.due(pc_.clock.now_ns());
    if (due || pc_.keyboard.reads() != seenReads_) service();
  }

  // --- The host's events, from the backend's event handler ---
  // A key went down, typing `key`: typed now, and repeated in game time while `physical` is
  // held.
  void keyDown(PhysicalKey physical, const pc::PcKey& key);
  // `key` is typed once, without a repeat (text from an input method).
  void keyTyped(const pc::PcKey& key);
  void keyUp(PhysicalKey physical) { typematic_.keyUp(physical); }
  // Every key is up (the host's focus was lost).
  void releaseKeys() { typematic_.releaseAll(); }
  // What may hold the game changed (hold.h): Pause, the port menu, the page hidden, a pad
  // pulled out, a frame advance... While the clock stands the game stays at its checkpoint, and
  // its sound is silent; the keys held are let go when it begins.
  void hold(const HoldEvent& event);
  void hold(HoldEvent::Kind kind) { hold(HoldEvent{kind}); }
  // The host lost the picture (the window was resized or uncovered): present it again.
  void redraw() { redrawWanted_ = true; }
  // Game time was set back or ahead (a save state restored, a rewind), or stood still while the
  // host's clock went on: the host's clock takes it up from here, with no catching up and no
  // wait. The keys held are let go: their repeats were timed in the game time left behind.
  void timeJumped();
  // Slow motion: game time runs at `speed` x the host's clock from here on (0 < speed; anything
  // else is taken as 1). The host's clock takes game time up from where it stands, as after a
  // jump, and the sound follows at the new speed.
  void setSpeed(double speed);
  double speed() const { return speed_; }

  const HoldState& holdState() const { return hold_; }
  PacerStats stats() const { return stats_; }
  const PacerOptions& options() const { return options_; }

  // The picture as the game last drew it, once more, whatever the rules (the page's last
  // picture when the game has ended).
  void presentNow();

 private:
  void service();
  void start(int64_t game_ns, int64_t now_ns);
  // The host's clock takes game time up from where it stands at `now_ns`: no catching up on a
  // lead or a lag, no wait for it (a jump, a change of speed).
  void takeUpFromHere(int64_t now_ns);
  void type(const pc::PcKey& key);
  void notePicture(int64_t game_ns);
  std::optional<int64_t> presentTime(int64_t game_ns, int64_t now_ns, bool atKeyRead);
  // Waits until the host's clock is `lead_ns` short of game time `game_ns`, presenting the kept
  // picture when its time comes.
  void syncTo(int64_t game_ns, int64_t lead_ns = 0);
  // The picture as it stands, whose time is `at_ns`: presented when its time comes.
  void presentAt(int64_t at_ns);
  void presentKeptIfDue(int64_t now_ns);
  void present();
  void redrawLost();
  void show(const pc::Screen::Pixels& pixels, const std::optional<DrawnSince>& drawn);
  void wait(int timeout_ms);
  void holdIfStopped();
  void followSound(int64_t now_ns);

  // Game time as host time at the pacer's speed; the host time at which game time `game_ns` is
  // due; and game time at host time `now_ns`.
  int64_t hostSpan_ns(int64_t game_ns) const;
  int64_t hostTimeOf(int64_t game_ns) const;
  int64_t gameTimeAt(int64_t now_ns) const;

  pc::Pc& pc_;
  HostClock& clock_;
  PacerOutput& output_;
  PacerOptions options_;
  CheckpointGate gate_;
  Typematic typematic_;

  bool started_ = false;
  int64_t origin_ns_ = 0;    // host time at game time 0
  int64_t lastWait_ns_ = 0;  // host time: the host's events were taken then
  uint64_t seenReads_ = 0;   // the keyboard's reads when last serviced
  HoldState hold_;
  double speed_ = 1.0;

  // The picture: what was last presented, and when it was drawn on since.
  pc::Screen::Pixels shown_{};
  // A picture the game has run past, presented when the host's clock reaches its time
  // (runsPastPictures): its pixels, its game time and when it was drawn on.
  struct KeptPicture {
    pc::Screen::Pixels pixels{};
    int64_t at_ns = 0;
    DrawnSince drawn;
  };
  std::optional<KeptPicture> kept_;
  uint64_t seenVersion_ = UINT64_MAX;
  std::optional<DrawnSince> drawn_;
  bool redrawWanted_ = true;
  bool everPresented_ = false;
  int64_t lastPresent_ns_ = 0;  // host time

  PacerStats stats_;
};

}  // namespace vexar::port
