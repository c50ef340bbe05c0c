#pragma once

// A host for the pacer whose clock moves only when the pacer waits (or the test moves it): the
// tests drive a machine through the pacer and read what the host saw, without a window and
// without waiting for real time.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "game/pc/pc.h"
#include "port/realtime/pacer.h"
#include "port/realtime/sound_follower.h"

namespace vexar::port::testing {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSecond_ns = 1'000 * kMs;
// The host's clock when a rig starts: any reading will do, as long as it is not game time.
constexpr int64_t kHostStart_ns = 7'000 * kSecond_ns;
constexpr int64_t kRefresh_ns = 16'666'667;

// An audio device that pulls a block every `period_ns` of the host's clock (less a pace), like
// SDL's disk driver: it sleeps a block's length after each callback, a little longer now and
// then. Its samples are kept.
struct FakeDevice {
  SoundFollower* follower = nullptr;
  double pace = 1.0;    // host time per nominal time of its samples (1.02: 2 % slow)
  int64_t late_ns = 0;  // every `lateEvery`th callback comes this much later
  int lateEvery = 0;
  // A hold-up: every callback due in [holdFrom_ns, holdTo_ns) of host time comes this much later.
  int64_t holdFrom_ns = -1;
  int64_t holdTo_ns = -1;
  int64_t holdLate_ns = 0;
  int64_t next_ns = 0;  // the next callback
  int64_t callbacks = 0;
  std::vector<float> samples;
  std::vector<int64_t> blockTimes_ns;  // the host time of each callback

  void runUntil(int64_t to_ns) {
    std::array<float, SoundFollower::kBlockSamples> block{};
    while (next_ns <= to_ns) {
      follower->fill(block.data(), block.size(), next_ns);
      samples.insert(samples.end(), block.begin(), block.end());
      blockTimes_ns.push_back(next_ns);
      ++callbacks;
      const double period_ns =
          static_cast<double>(block.size()) * 1e9 / SoundFollower::kRate_hz * pace;
      next_ns += static_cast<int64_t>(period_ns);
      if (lateEvery > 0 && callbacks % lateEvery == 0) next_ns += late_ns;
      if (next_ns >= holdFrom_ns && next_ns < holdTo_ns) next_ns += holdLate_ns;
    }
  }
};

class FakeHost : public HostClock, public PacerOutput {
 public:
  struct Present {
    int64_t host_ns = 0;
    int64_t game_ns = 0;
    pc::Screen::Pixels pixels{};
  };

  explicit FakeHost(pc::Pc& pc) : pc_(pc) {}

  // --- What the host saw ---
  std::vector<Present> presents;
  std::vector<bool> pauseChanges;
  SoundTimeline sound;  // the last one told
  int64_t silentTimelines = 0;
  int waits = 0;  // waits that waited

  // --- How the host behaves ---
  int64_t presentCost_ns = 0;  // host time a present takes
  FakeDevice* device = nullptr;

  // Runs `action` (a key, Pause) when the host's clock reaches `at_ns`: a wait that reaches it
  // returns there, as a host's event wait returns when an event comes.
  void at(int64_t at_ns, std::function<void()> action) {
    events_.emplace(at_ns, std::move(action));
  }
  // Moves the host's clock on (a stall, or work that takes time), the audio device running.
  void advanceTo(int64_t to_ns) {
    if (device != nullptr) device->runUntil(to_ns);
    now_ = std::max(now_, to_ns);
  }
  void advanceBy(int64_t ns) { advanceTo(now_ + ns); }

  // HostClock
  int64_t now_ns() override { return now_; }
  void waitForEvents(int timeout_ms) override {
    if (timeout_ms > 0) ++waits;
    int64_t until_ns = now_ + timeout_ms * kMs;
    // A busy machine: the game's thread wakes later than it asked, now and then.
    if (timeout_ms > 0 && oversleepEvery > 0 && waits % oversleepEvery == 0) {
      until_ns += oversleep_ns;
    }
    if (!events_.empty() && events_.begin()->first <= until_ns) {
      advanceTo(events_.begin()->first);
      while (!events_.empty() && events_.begin()->first <= now_) {
        auto action = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        action();
      }
      return;
    }
    advanceTo(until_ns);
  }

  // PacerOutput
  void present(const pc::Screen::Pixels& pixels) override {
    presents.push_back({now_, pc_.clock.now_ns(), pixels});
    advanceBy(presentCost_ns);
  }
  int64_t refreshPeriod_ns() const override { return kRefresh_ns; }
  void followSound(const SoundTimeline& timeline) override {
    sound = timeline;
    if (timeline.silent) ++silentTimelines;
    if (device != nullptr) device->follower->follow(timeline);
  }
  // What the player was told: paused, or going on.
  void holdChanged(const HoldState& state) override {
    const bool paused = showsPaused(state);
    if (paused != (!pauseChanges.empty() && pauseChanges.back())) pauseChanges.push_back(paused);
  }

  // Every `oversleepEvery`th sleep of the game's thread ends this much late.
  int64_t oversleep_ns = 0;
  int oversleepEvery = 0;

 private:
  pc::Pc& pc_;
  int64_t now_ = kHostStart_ns;
  std::multimap<int64_t, std::function<void()>> events_;
};

// A machine whose checkpoints go to a pacer on a fake host; `watch` sees every checkpoint after
// the pacer has (the game time and the host's clock as the game goes on).
struct PacedPc : pc::ClockListener {
  pc::Pc pc;
  FakeHost host{pc};
  Pacer pacer;
  std::function<void()> watch;

  explicit PacedPc(PacerOptions options = {}) : pacer(pc, host, host, std::move(options)) {
    pc.clock.setListener(this);
  }
  ~PacedPc() override { pc.clock.setListener(nullptr); }

  void onCheckpoint() override {
    pacer.checkpoint();
    if (watch) watch();
  }

  int64_t game_ns() const { return pc.clock.now_ns(); }
  // Host time since the start, which is game time while the two keep in step.
  int64_t hostElapsed_ns() { return host.now_ns() - kHostStart_ns; }

  // The game polling the keyboard (5 ms a poll) until game time `until_ns`.
  void pollUntil(int64_t until_ns) {
    while (game_ns() < until_ns) pc.keyboard.readKey();
  }
};

}  // namespace vexar::port::testing
