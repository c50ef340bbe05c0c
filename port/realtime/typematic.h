#pragma once

// The PC keyboard's typematic repeat, in game time: a held key is typed once when it goes down,
// again 500 ms later, and then about 10.9 times a second until it comes up. Only the key pressed
// last repeats, as on the PC: pressing another key takes the repeat over, and releasing the
// repeating key ends it even if an earlier one is still held.
//
// The host's own repeat events are ignored; repeats are generated here from key-down and key-up
// at the game times they were seen, so that a held key gives the same keys however fast the
// host runs the game.

#include <cstdint>
#include <optional>
#include <utility>

#include "game/pc/pc_key.h"

namespace vexar::port {

// A physical key or control of the host, as the repeat tells them apart: the window's scan
// code, a pad's button or stick, the page's number for a KeyboardEvent's code. (Not the key
// code a binding names: port::input::KeyCode follows the layout.)
struct PhysicalKey {
  int id = 0;

  bool operator==(const PhysicalKey&) const = default;
};

class Typematic {
 public:
  static constexpr int64_t kDelay_ns = 500'000'000;
  static constexpr double kRate_hz = 10.9;

  // `physical` went down at game time `t_ns`, typing `key`. The caller types the first key
  // itself; the repeats come from nextRepeat().
  void keyDown(PhysicalKey physical, const pc::PcKey& key, int64_t t_ns);
  // `physical` came up: its repeat ends (a key that is not repeating changes nothing).
  void keyUp(PhysicalKey physical);
  // Every key is up (focus lost, pause).
  void releaseAll() { held_.reset(); }

  // The next repeat due at or before `now_ns`, if any; call until it gives nothing. Repeats fall
  // at exact times from the key-down, so late calls neither lose nor drift them.
  std::optional<pc::PcKey> nextRepeat(int64_t now_ns);

  // The game time of the repeat after `repeatsDone` repeats of a key that went down at
  // `down_ns`.
  static int64_t repeatTime_ns(int64_t down_ns, int64_t repeatsDone);

  // The key repeating, if any: for a host that keeps save states of its own (the libretro core),
  // which puts it back with the game.
  struct Held {
    PhysicalKey physical;
    pc::PcKey key;
    int64_t down_ns = 0;
    int64_t repeatsDone = 0;
  };
  const std::optional<Held>& held() const { return held_; }
  void restoreHeld(std::optional<Held> held) { held_ = std::move(held); }

 private:
  std::optional<Held> held_;
};

}  // namespace vexar::port
