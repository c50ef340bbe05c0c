#include "port/realtime/sound_follower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/pc/tone_synth.h"
#include "tests/port/realtime/fake_host.h"

namespace vexar::port::testing {
namespace {

// A block of the device's at its nominal pace.
constexpr int64_t kBlock_ns =
    int64_t{SoundFollower::kBlockSamples} * kSecond_ns / SoundFollower::kRate_hz;

// The game playing one long sound, tone after tone with no silence between (the sector-exit
// bonus, the ending's tune), through the pacer, heard through a device that pulls blocks at
// its own pace: the sound must keep its latency the whole way, without a break.
struct Sounding : PacedPc {
  pc::ToneSynth synth{SoundFollower::kRate_hz};
  SoundFollower follower;
  FakeDevice device;

  explicit Sounding(double pace, int64_t late_ns = 0, int lateEvery = 0,
                    const HeadroomLimits& headroom = {}, PacerOptions options = {})
      : PacedPc(std::move(options)), follower(synth, SoundFollower::kLatency_ns, {}, headroom) {
    pc.speaker.setSynth(&synth);
    device.follower = &follower;
    device.pace = pace;
    device.late_ns = late_ns;
    device.lateEvery = lateEvery;
    device.next_ns = kHostStart_ns;
    host.device = &device;
  }
  ~Sounding() override { pc.speaker.setSynth(nullptr); }

  // Tones of about a second each, alternating in pitch, until game time `until_ns`; the
  // speaker's queue makes the game wait while it is full, as the game's own effects do.
  void playUntil(int64_t until_ns) {
    for (int n = 0; game_ns() < until_ns; ++n) {
      pc.speaker.playTone(n % 2 == 0 ? 440.0 : 660.0, 18.2);
      pc.keyboard.readKey();
    }
  }

  // The blocks that began within host times [from, to), after the start.
  bool silentBetween(int64_t from_ns, int64_t to_ns) const {
    for (std::size_t b = 0; b < device.blockTimes_ns.size(); ++b) {
      const int64_t t = device.blockTimes_ns[b] - kHostStart_ns;
      if (t < from_ns || t >= to_ns) continue;
      for (std::size_t i = 0; i < SoundFollower::kBlockSamples; ++i) {
        if (device.samples[b * SoundFollower::kBlockSamples + i] != 0.0f) return false;
      }
    }
    return true;
  }
};

TEST(SoundFollower, HoldsTheLatencyGoalUnderThePacerOnDevicesOffTheHostsClock) {
  struct Case {
    const char* name;
    double pace;
    int64_t late_ns;
    int lateEvery;
  };
  const Case cases[] = {
      {"a sound card on time", 1.0, 0, 0},
      {"a sound card 0.05 % fast", 0.9995, 0, 0},
      {"a sleeping driver 2 % slow, 5 ms late now and then", 1.02, 5 * kMs, 97},
      {"a loaded machine: 15 ms late now and then", 1.01, 15 * kMs, 1499},
  };
  for (const Case& c : cases) {
    Sounding s(c.pace, c.late_ns, c.lateEvery);
    s.pc.screen.openScreen();
    s.playUntil(60 * kSecond_ns);
    const SoundFollower& f = s.follower;
    EXPECT_EQ(f.jumps(), 0u) << c.name;
    EXPECT_EQ(f.overruns(), 0u) << c.name << ": no block reached past the game";
    EXPECT_LE(f.meanLatency_ns(), 20 * kMs) << c.name;
    EXPECT_LE(f.mostLatency_ns(), 30 * kMs) << c.name;
    EXPECT_GE(f.leastLatency_ns(), 8 * kMs) << c.name;
    // The device played all along: blocks for more than 55 of the 60 s.
    EXPECT_GT(s.device.callbacks * kBlock_ns, 55 * kSecond_ns) << c.name;
  }
}

TEST(SoundFollower, AHoldUpOfTheAudioThreadBreaksTheSoundThenAndNotAgainLater) {
  // The audio thread held up (a loaded machine; a slow disk under SDL's disk driver): the sound
  // falls behind and jumps back to its place, as often as the hold-up demands. What held it up
  // must not be taken for the device's pace, or the sound runs ahead into more jumps seconds
  // after the hold-up is over.
  struct Case {
    const char* name;
    int64_t for_ns;   // the callbacks due in this stretch from 10 s on...
    int64_t late_ns;  // ...each come this much later
  };
  // One block's period of the device below, 2 % slow: a stretch that one callback is due in.
  constexpr int64_t kOneCallback_ns = kBlock_ns * 102 / 100;
  const Case cases[] = {
      {"one callback 80 ms late", kOneCallback_ns, 80 * kMs},
      {"one 30 ms late", kOneCallback_ns, 30 * kMs},
      {"a second of callbacks 15 ms late each", 1 * kSecond_ns, 15 * kMs},
  };
  for (const Case& c : cases) {
    Sounding s(1.02, 5 * kMs, 97);
    s.device.holdFrom_ns = kHostStart_ns + 10 * kSecond_ns;
    s.device.holdTo_ns = s.device.holdFrom_ns + c.for_ns;
    s.device.holdLate_ns = c.late_ns;
    s.pc.screen.openScreen();
    s.playUntil(15 * kSecond_ns);
    const uint64_t during = s.follower.jumps();
    EXPECT_GE(during, 1u) << c.name;
    s.playUntil(60 * kSecond_ns);
    EXPECT_EQ(s.follower.jumps(), during) << c.name << ": jumps after the hold-up";
    EXPECT_EQ(s.follower.overruns(), 0u) << c.name;
  }
}

TEST(SoundFollower, AGameThreadWokenLateMovesTheSoundBackInsteadOfPlayingPastIt) {
  // Every core busy with other work: the game's thread wakes from its sleeps late now and then,
  // and has not queued the tones a block reaches. The sound moves back a few milliseconds for it
  // and plays no block past the game after the first seconds; without the headroom it would go
  // on doing so all the while.
  struct Case {
    const char* name;
    int64_t oversleep_ns;
    int every;
  };
  const Case cases[] = {
      {"3 ms late now and then (near misses only)", 3 * kMs, 7},
      {"8 ms late now and then", 8 * kMs, 13},
      {"12 ms late, often", 12 * kMs, 3},
  };
  for (const Case& c : cases) {
    for (const bool headroom : {true, false}) {
      HeadroomLimits limits;
      if (!headroom) limits.most_ns = 0;
      Sounding s(1.0, 0, 0, limits);
      s.host.oversleep_ns = c.oversleep_ns;
      s.host.oversleepEvery = c.every;
      s.pc.screen.openScreen();
      s.playUntil(10 * kSecond_ns);
      const uint64_t early = s.follower.overruns();
      s.playUntil(60 * kSecond_ns);
      const uint64_t later = s.follower.overruns() - early;
      if (headroom) {
        EXPECT_EQ(later, 0u) << c.name << ": blocks past the game after 10 s";
        EXPECT_EQ(s.follower.jumps(), 0u) << c.name;
        EXPECT_LE(s.follower.meanLatency_ns(), 26 * kMs) << c.name;
        EXPECT_LE(s.follower.mostLatency_ns(), 40 * kMs) << c.name;
      } else if (c.oversleep_ns > 4 * kMs) {
        EXPECT_GT(later, 10u) << c.name << ": the fault the headroom mends";
      }
    }
  }
}

TEST(SoundFollower, TheWindowsGameWakesWithALeadAndAThreadWokenLateBreaksNoBlock) {
  // The window's pacing (aheadOfPulledSound): every wait ends 10 ms before game time, so a game
  // thread woken up to 14 ms late has still queued every tone a block reaches, without any
  // headroom; waiting until level with the host's clock (the page's pacing), 8 ms late is a
  // block past the game every few waits. The player's keys (waits at reads) and a replay's.
  struct Case {
    const char* name;
    bool window;
    bool typeHostKeys;
    int64_t oversleep_ns;
  };
  const Case cases[] = {
      {"the window, the player's keys, 12 ms late", true, true, 12 * kMs},
      {"the window, a replay, 12 ms late", true, false, 12 * kMs},
      {"level with the host's clock, 8 ms late", false, true, 8 * kMs},
  };
  for (const Case& c : cases) {
    HeadroomLimits noHeadroom;
    noHeadroom.most_ns = 0;
    PacerOptions options;
    options.typeHostKeys = c.typeHostKeys;
    if (c.window) options = aheadOfPulledSound(options);
    Sounding s(1.0, 0, 0, noHeadroom, options);
    s.host.oversleep_ns = c.oversleep_ns;
    s.host.oversleepEvery = 3;
    s.pc.screen.openScreen();
    s.playUntil(30 * kSecond_ns);
    if (c.window) {
      EXPECT_EQ(s.follower.overruns(), 0u) << c.name << ": blocks past the game";
      EXPECT_EQ(s.follower.jumps(), 0u) << c.name;
      EXPECT_LE(s.follower.mostLatency_ns(), 20 * kMs) << c.name;
    } else {
      EXPECT_GT(s.follower.overruns(), 10u) << c.name << ": the fault the lead mends";
    }
  }
}

TEST(SoundFollower, AfterARestTheDeviceFindsItsPlaceAgainWithoutAJump) {
  // The window closes the device for a while (the quiet options menu) and opens it again: told
  // so, the follower places its first block as it did the very first, no jump counted and the
  // gap no measure of the device's pace; not told, the gap is a hold-up and one jump.
  for (const bool told : {true, false}) {
    Sounding s(1.02, 5 * kMs, 97);
    s.pc.screen.openScreen();
    s.playUntil(3 * kSecond_ns);
    s.host.device = nullptr;  // closed
    s.playUntil(13 * kSecond_ns);
    if (told) s.follower.restart();
    s.device.next_ns = s.host.now_ns();  // open again
    s.host.device = &s.device;
    s.playUntil(30 * kSecond_ns);
    EXPECT_EQ(s.follower.jumps(), told ? 0u : 1u) << (told ? "told" : "not told");
    EXPECT_EQ(s.follower.overruns(), 0u);
    EXPECT_GE(s.follower.leastLatency_ns(), 8 * kMs);
    EXPECT_LE(s.follower.mostLatency_ns(), 30 * kMs);
    EXPECT_LE(s.follower.meanLatency_ns(), 20 * kMs);
  }
}

TEST(SoundFollower, PauseIsSilenceNotTheLastToneAndTheSoundGoesOnWithoutAJump) {
  Sounding s(1.01);
  s.host.at(kHostStart_ns + 3 * kSecond_ns + 300 * kMs, [&] { s.pacer.hold(HoldEvent::Kind::PauseKey); });
  s.host.at(kHostStart_ns + 5 * kSecond_ns + 300 * kMs, [&] { s.pacer.hold(HoldEvent::Kind::PauseKey); });
  s.pc.screen.openScreen();
  s.playUntil(8 * kSecond_ns);
  // A tone sounded all through: before and after the pause the blocks sound, during it every
  // sample is silence.
  EXPECT_FALSE(s.silentBetween(3 * kSecond_ns, 3300 * kMs));
  EXPECT_TRUE(s.silentBetween(3300 * kMs + 1, 5300 * kMs));
  EXPECT_FALSE(s.silentBetween(5300 * kMs + 20 * kMs, 5400 * kMs));
  EXPECT_EQ(s.follower.jumps(), 0u);
  EXPECT_EQ(s.follower.overruns(), 0u);
  EXPECT_LE(s.follower.mostLatency_ns(), 30 * kMs);
}

TEST(SoundFollower, AfterAStallTheSoundFindsItsPlaceAndStaysThere) {
  Sounding s(1.0);
  bool stalled = false;
  s.watch = [&] {
    if (!stalled && s.game_ns() >= 2 * kSecond_ns) {
      stalled = true;
      s.host.advanceBy(2 * kSecond_ns);  // the audio device plays on meanwhile
    }
  };
  s.pc.screen.openScreen();
  s.playUntil(10 * kSecond_ns);
  EXPECT_EQ(s.pacer.stats().rebases, 1);
  // The device went on through the stall past what the game had reached, and jumped once when
  // the game came back; then nothing more.
  const uint64_t afterStall = s.follower.underruns();
  EXPECT_GE(afterStall, 1u);
  s.playUntil(30 * kSecond_ns);
  EXPECT_EQ(s.follower.underruns(), afterStall);
}

}  // namespace
}  // namespace vexar::port::testing

namespace vexar::port::testing {
namespace {

// The runs of sound in a device's samples: their lengths in samples and their pitch (from the
// wave's sign changes).
struct HeardTone {
  std::size_t length = 0;
  double frequency_hz = 0;
};
std::vector<HeardTone> heardTones(const std::vector<float>& samples) {
  std::vector<HeardTone> tones;
  std::size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0.0f) ++i;
    const std::size_t begin = i;
    int changes = 0;
    std::size_t silent = 0;
    for (; i < samples.size() && silent < 100; ++i) {
      silent = samples[i] == 0.0f ? silent + 1 : 0;
      if (i > begin && (samples[i] > 0) != (samples[i - 1] > 0) && samples[i] != 0.0f &&
          samples[i - 1] != 0.0f) {
        ++changes;
      }
    }
    const std::size_t length = i - begin - silent;
    if (length > 0) {
      tones.push_back({length, changes / 2.0 * SoundFollower::kRate_hz / static_cast<double>(length)});
    }
  }
  return tones;
}

TEST(SoundFollower, SlowMotionPlaysEachToneLongerAtItsOwnPitch) {
  // Tones of 1000 Hz for 2 ticks (110 ms) with 2 ticks of silence between, at 100 % and then
  // at 50 %: heard twice as long, at the same pitch, and the change is no jump.
  Sounding s(1.0);
  s.pc.screen.openScreen();
  const auto playUntil = [&](int64_t until_ns) {
    while (s.game_ns() < until_ns) {
      s.pc.speaker.playTone(1000.0, 2.0);
      s.pc.clock.waitSeconds(4.0 / 18.2);
    }
  };
  playUntil(2 * kSecond_ns);
  const std::size_t atChange = s.device.samples.size();
  s.pacer.setSpeed(0.5);
  playUntil(4 * kSecond_ns);
  const std::vector<float> before(s.device.samples.begin(),
                                  s.device.samples.begin() + static_cast<std::ptrdiff_t>(atChange));
  const std::vector<float> after(s.device.samples.begin() + static_cast<std::ptrdiff_t>(atChange),
                                 s.device.samples.end());
  const double tone_s = 2.0 / (1193182.0 / 65536.0);
  for (const auto& [name, samples, speed] :
       {std::tuple{"100 %", before, 1.0}, std::tuple{"50 %", after, 0.5}}) {
    const std::vector<HeardTone> tones = heardTones(samples);
    ASSERT_GE(tones.size(), 4u) << name;
    // The first and last may be cut by the change or the end.
    for (std::size_t t = 1; t + 1 < tones.size(); ++t) {
      EXPECT_NEAR(static_cast<double>(tones[t].length), tone_s / speed * SoundFollower::kRate_hz,
                  0.02 * tone_s / speed * SoundFollower::kRate_hz)
          << name << ", tone " << t;
      EXPECT_NEAR(tones[t].frequency_hz, 1000.0, 15.0) << name << ", tone " << t;
    }
  }
  EXPECT_EQ(s.follower.jumps(), 0u);
}

}  // namespace
}  // namespace vexar::port::testing
