#include "port/realtime/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/pc/keyboard.h"
#include "tests/port/realtime/fake_host.h"

namespace vexar::port::testing {
namespace {

using pc::kBlack;
using pc::kWhite;

int countLit(const pc::Screen::Pixels& pixels) {
  int lit = 0;
  for (const uint8_t pixel : pixels) lit += pixel != kBlack;
  return lit;
}

uint64_t digest(const pc::Screen::Pixels& pixels) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const uint8_t pixel : pixels) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

// The pictures the game's screen held, from the game time a checkpoint first saw each.
struct ScreenHistory {
  std::vector<std::pair<int64_t, uint64_t>> seen;
  uint64_t version = UINT64_MAX;

  void look(const pc::Pc& pc) {
    if (pc.screen.version() == version) return;
    version = pc.screen.version();
    seen.emplace_back(pc.clock.now_ns(), digest(pc.screen.pixels()));
  }
  uint64_t at(int64_t game_ns) const {
    uint64_t picture = 0;
    for (const auto& [t_ns, d] : seen) {
      if (t_ns > game_ns) break;
      picture = d;
    }
    return picture;
  }
};

// Every present shows a picture that differs from the one before, comes at least a refresh after
// it, and is the picture the game's screen held at the game time the host's clock stood for.
void expectHonestPresents(const FakeHost& host, const ScreenHistory& history,
                          const std::string& name) {
  for (std::size_t i = 0; i < host.presents.size(); ++i) {
    const FakeHost::Present& p = host.presents[i];
    EXPECT_EQ(digest(p.pixels), history.at(p.host_ns - kHostStart_ns))
        << name << ": present " << i << " is not the picture of its time";
    if (i == 0) continue;
    const FakeHost::Present& before = host.presents[i - 1];
    EXPECT_NE(p.pixels, before.pixels) << name << ": present " << i << " shows no change";
    EXPECT_GE(p.host_ns - before.host_ns, kRefresh_ns) << name << ": present " << i;
  }
}

TEST(Pacer, PresentsOnlyWhenThePictureChangedAndAtMostOncePerRefresh) {
  struct Case {
    const char* name;
    std::function<void(PacedPc&)> draw;       // two seconds of game time
    int leastPresents;                        // the opened screen's included
    int mostPresents;
    int litInEveryPresent = -1;  // after the first; -1: any
  };
  const auto plot = [](PacedPc& m, int x, int colour) { m.pc.screen.plotPoint(x, 100, colour); };
  const Case cases[] = {
      {"a still picture",
       [&](PacedPc& m) {
         plot(m, 10, kWhite);
         m.pollUntil(2 * kSecond_ns);
       },
       2, 2},
      {"the same point drawn again and again",
       [&](PacedPc& m) {
         while (m.game_ns() < 2 * kSecond_ns) {
           plot(m, 10, kWhite);
           m.pc.keyboard.readKey();
         }
       },
       2, 2},
      {"a point moving on every 5 ms",
       [&](PacedPc& m) {
         for (int x = 0; m.game_ns() < 2 * kSecond_ns; x = (x + 1) % 320) {
           plot(m, x, kWhite);
           plot(m, (x + 319) % 320, kBlack);
           m.pc.clock.spend(4 * kMs);
         }
       },
       // Never still: shown as it is every two refreshes or so.
       50, 61},
      {"the screen's last pixel lit and put out every 100 ms",
       [&](PacedPc& m) {
         // A change in the last bytes of the picture is a change like any other.
         for (int colour = kWhite; m.game_ns() < 2 * kSecond_ns; colour ^= kWhite) {
           m.pc.screen.plotPoint(319, 199, colour);
           m.pollUntil(m.game_ns() + 100 * kMs);
         }
       },
       1 + 20, 1 + 20},
      {"a point drawn and wiped out again before it settles",
       [&](PacedPc& m) {
         while (m.game_ns() < 2 * kSecond_ns) {
           plot(m, 10, kWhite);
           m.pc.clock.spend(5 * kMs);
           plot(m, 10, kBlack);
           m.pollUntil(m.game_ns() + 100 * kMs);
         }
       },
       1, 1},
      {"two walkers erased and put back 2 pixels on over 15 ms, every 41 ms",
       [&](PacedPc& m) {
         // The options menu's pass: its frame is whole only once both are back.
         int x = 40;
         while (m.game_ns() < 2 * kSecond_ns) {
           const int64_t pass_ns = m.game_ns();
           plot(m, x, kBlack);
           m.pc.clock.spend(4'500'000);
           plot(m, x - 20, kBlack);
           m.pc.clock.spend(4'500'000);
           x += 2;
           plot(m, x, kWhite);
           m.pc.clock.spend(4'500'000);
           plot(m, x - 20, kWhite);
           m.pc.clock.waitUntil(pass_ns + 41 * kMs);
         }
       },
       // 49 passes in 2 s; the first is the opened screen, the second the first walkers.
       1 + 49, 1 + 49, 2},
  };
  for (const Case& c : cases) {
    PacedPc m;
    ScreenHistory history;
    m.watch = [&] { history.look(m.pc); };
    m.pc.screen.openScreen();
    c.draw(m);
    const int presents = static_cast<int>(m.host.presents.size());
    EXPECT_GE(presents, c.leastPresents) << c.name;
    EXPECT_LE(presents, c.mostPresents) << c.name;
    expectHonestPresents(m.host, history, c.name);
    if (c.litInEveryPresent >= 0) {
      for (std::size_t i = 1; i < m.host.presents.size(); ++i) {
        EXPECT_EQ(countLit(m.host.presents[i].pixels), c.litInEveryPresent)
            << c.name << ": present " << i << " is half drawn";
      }
    }
    EXPECT_EQ(m.pacer.stats().presents, presents) << c.name;
  }
}

TEST(Pacer, TheWindowsGameRunsPastItsPicturesAndWaitsWithALead) {
  // The window's pacing (aheadOfPulledSound): a play frame of 55 ms (a read of the keyboard,
  // 20 ms of logic, the hero erased and drawn one pixel on, 25 ms more) is presented when the
  // host's clock reaches its time (once it has stood still), from a copy while the game runs
  // on; the game never comes level with the host's clock at a wait. A replay's window waits once a
  // frame, at the frame's present; the player's waits once more, at each read, for the keys.
  for (const bool typeHostKeys : {false, true}) {
    PacerOptions options;
    options.typeHostKeys = typeHostKeys;
    options = aheadOfPulledSound(options);
    PacedPc m(options);
    ScreenHistory history;
    int64_t leastLead_ns = INT64_MAX;
    m.watch = [&] {
      history.look(m.pc);
      if (m.game_ns() >= kSecond_ns) {
        leastLead_ns = std::min(leastLead_ns, m.game_ns() - m.hostElapsed_ns());
      }
    };
    std::vector<std::pair<std::string, int64_t>> found;
    m.host.at(kHostStart_ns + 2 * kSecond_ns, [&] { m.pacer.keyTyped("q"); });
    m.pc.screen.openScreen();
    int frames = 0;
    for (int x = 0; m.game_ns() < 4 * kSecond_ns; ++x, ++frames) {
      const int64_t read_ns = m.game_ns();
      const std::string key = m.pc.keyboard.readKey();
      if (!key.empty()) found.emplace_back(key, read_ns);
      m.pc.clock.spend(20 * kMs);
      m.pc.screen.plotPoint(x % 320, 100, kBlack);
      m.pc.clock.spend(5 * kMs);
      m.pc.screen.plotPoint((x + 1) % 320, 100, kWhite);
      m.pc.clock.waitUntil(read_ns + 55 * kMs);
    }
    const std::string name = typeHostKeys ? "the player's keys" : "a replay";
    expectHonestPresents(m.host, history, name);
    EXPECT_GE(static_cast<int>(m.host.presents.size()), frames - 2) << name;
    for (std::size_t i = 2; i < m.host.presents.size(); ++i) {
      // A frame apart, to the millisecond the host's wait rounds up to: none waits for the game.
      const int64_t gap_ns = m.host.presents[i].host_ns - m.host.presents[i - 1].host_ns;
      EXPECT_NEAR(static_cast<double>(gap_ns), 55e6, 1e6) << name << ": present " << i;
    }
    // A wait ends 20 ms before game time (10 at a read that waits for the player's keys), and
    // may end up to a millisecond later than asked.
    const int64_t lead_ns =
        typeHostKeys ? options.limits.keyWaitLead_ns : options.limits.waitLead_ns;
    EXPECT_GE(leastLead_ns, lead_ns - 1 * kMs) << name;
    EXPECT_LE(m.host.waits, (typeHostKeys ? 2 : 1) * frames + 3) << name;
    EXPECT_GE(m.host.waits, (typeHostKeys ? 2 : 1) * frames - 3) << name;
    if (typeHostKeys) {
      // Found by the first read at least 10 ms after it, on the host's clock.
      ASSERT_EQ(found.size(), 1u);
      EXPECT_GE(found[0].second, 2 * kSecond_ns + options.limits.keyWaitLead_ns);
      EXPECT_LE(found[0].second, 2 * kSecond_ns + options.limits.keyWaitLead_ns + 55 * kMs);
    }
  }
}

TEST(Pacer, ALostPictureIsPresentedAgainAtOnceEvenUnchanged) {
  PacedPc m;
  m.pc.screen.openScreen();
  m.pc.screen.plotPoint(10, 10, kWhite);
  m.host.at(kHostStart_ns + 500 * kMs, [&] { m.pacer.redraw(); });
  m.pollUntil(1 * kSecond_ns);
  ASSERT_EQ(m.host.presents.size(), 3u);
  EXPECT_EQ(m.host.presents[2].pixels, m.host.presents[1].pixels);
  EXPECT_LE(m.host.presents[2].host_ns - (kHostStart_ns + 500 * kMs), 1 * kMs);
}

TEST(Pacer, KeepsGameTimeInStepRunningOnlyALittleAheadAndWaitsRarely) {
  struct Case {
    double speed;
    int64_t host_ns;  // how long the game plays, on the host's clock
  };
  for (const Case c :
       {Case{1.0, 10 * kSecond_ns}, Case{20.0, 2 * kSecond_ns}, Case{0.5, kSecond_ns}}) {
    PacerOptions options;
    options.speed = c.speed;
    PacedPc m(options);
    // The game reads the keyboard all the time: the pacer stops it once the host's keys are a
    // key lag old.
    const int64_t keyLag_ns = options.limits.keyLag_ns;
    int64_t mostLead_ns = INT64_MIN;
    int64_t leastLead_ns = INT64_MAX;
    m.watch = [&] {
      // How far game time is ahead of the host's clock, in host time.
      const auto gameHost_ns = static_cast<int64_t>(static_cast<double>(m.game_ns()) / c.speed);
      const int64_t lead_ns = gameHost_ns - m.hostElapsed_ns();
      mostLead_ns = std::max(mostLead_ns, lead_ns);
      leastLead_ns = std::min(leastLead_ns, lead_ns);
    };
    m.pc.screen.openScreen();
    m.pollUntil(static_cast<int64_t>(static_cast<double>(c.host_ns) * c.speed));
    // A poll costs 5 ms of game time: the game is never further ahead than the pacer lets it
    // run and one poll, and never behind.
    const auto poll_ns = static_cast<int64_t>(5 * kMs / c.speed);
    EXPECT_LE(mostLead_ns, keyLag_ns + poll_ns) << "speed " << c.speed;
    EXPECT_GE(leastLead_ns, -1 * kMs) << "speed " << c.speed;
    // The game waits once per key lag, not once per operation: at speed 1, 2000 polls in
    // 10 s cost some 500 waits.
    const int64_t mostWaits = c.host_ns / keyLag_ns + 2;
    EXPECT_LE(m.host.waits, mostWaits) << "speed " << c.speed;
    EXPECT_GE(m.host.waits, mostWaits / 2) << "speed " << c.speed;
    EXPECT_EQ(m.host.sound.silent, c.speed > 1.0) << "sound at real time and slower";
    EXPECT_EQ(m.host.sound.speed, c.speed);
    EXPECT_EQ(m.pacer.stats().rebases, 0);
  }
}

TEST(Pacer, StopsTheGameWhereItReadsTheKeyboardAndLetsItRunAheadBetweenReads) {
  // A game of 1 ms operations that reads the keyboard (5 ms a read) after every 36 of them, a
  // read every 41 ms (the options menu's pass), or never. A key typed on the host 3 ms after a
  // read is found by the next read.
  struct Case {
    int readEvery;  // operations; 0: no reads
    int64_t mostLead_ns;
    int64_t waits;  // in 4 s
  };
  const int64_t runAhead_ns = PacingLimits{}.runAhead_ns;
  for (const Case c : {Case{36, 41 * kMs, 4000 / 41}, Case{0, runAhead_ns, 4000 / 61}}) {
    PacedPc m;
    int64_t mostLead_ns = 0;
    m.watch = [&] { mostLead_ns = std::max(mostLead_ns, m.game_ns() - m.hostElapsed_ns()); };
    std::vector<std::pair<std::string, int64_t>> found;
    int64_t readBefore_ns = 0;
    m.pc.screen.openScreen();
    for (int n = 1; m.game_ns() < 4 * kSecond_ns; ++n) {
      m.pc.clock.checkpoint();
      m.pc.clock.spend(kMs);
      if (c.readEvery == 0 || n % c.readEvery != 0) continue;
      const int64_t read_ns = m.game_ns();
      if (read_ns >= kSecond_ns && readBefore_ns == 0) {
        readBefore_ns = read_ns;
        m.host.at(kHostStart_ns + read_ns + 3 * kMs, [&] { m.pacer.keyTyped("q"); });
      }
      const std::string key = m.pc.keyboard.readKey();
      if (!key.empty()) found.emplace_back(key, read_ns);
    }
    EXPECT_LE(mostLead_ns, c.mostLead_ns + kMs) << "reads every " << c.readEvery;
    EXPECT_GE(m.host.waits, c.waits - 3) << "reads every " << c.readEvery;
    EXPECT_LE(m.host.waits, c.waits + 3) << "reads every " << c.readEvery;
    if (c.readEvery == 0) continue;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].second, readBefore_ns + 41 * kMs);
  }
}

TEST(Pacer, PauseHoldsGameTimeAndTheSoundAndGoesOnWhereItStopped) {
  // The player's Pause, and the page's hold on a hidden tab: the same hold, but only Pause is
  // the player's to see (the title says so).
  struct Case {
    const char* name;
    std::function<void(Pacer&, bool)> hold;
    std::vector<bool> pauseChanges;
  };
  const Case cases[] = {
      {"Pause", [](Pacer& pacer, bool) { pacer.hold(HoldEvent::Kind::PauseKey); }, {true, false}},
      {"a hidden page",
       [](Pacer& pacer, bool held) {
         pacer.hold(held ? HoldEvent::Kind::Hidden : HoldEvent::Kind::Shown);
       },
       {}},
      {"the port menu",
       [](Pacer& pacer, bool held) {
         pacer.hold(held ? HoldEvent::Kind::MenuOpened : HoldEvent::Kind::MenuClosed);
       },
       {}},
  };
  for (const Case& c : cases) {
    PacedPc m;
    int64_t gameAtHold_ns = -1;
    int64_t mostGameWhileHeld_ns = -1;
    bool held = false;
    m.host.at(kHostStart_ns + 1000 * kMs, [&] {
      c.hold(m.pacer, true);
      held = true;
      gameAtHold_ns = m.game_ns();
    });
    // A key pressed meanwhile is not the game's.
    m.host.at(kHostStart_ns + 2000 * kMs, [&] { m.pacer.keyDown(PhysicalKey{1}, "p"); });
    m.host.at(kHostStart_ns + 4000 * kMs, [&] {
      EXPECT_TRUE(m.host.sound.silent) << c.name << ": the sound is silence while held";
      c.hold(m.pacer, false);
      held = false;
    });
    m.watch = [&] {
      if (held) mostGameWhileHeld_ns = std::max(mostGameWhileHeld_ns, m.game_ns());
    };
    m.pc.screen.openScreen();
    m.pollUntil(3 * kSecond_ns);
    EXPECT_EQ(m.host.pauseChanges, c.pauseChanges) << c.name;
    // The game stood still inside the checkpoint it was at: no operation ran while held.
    EXPECT_EQ(mostGameWhileHeld_ns, -1) << c.name;
    EXPECT_NEAR(static_cast<double>(gameAtHold_ns), 1e9, 25e6) << c.name;
    // Three seconds of play took six on the host's clock: the hold's three did not count, and
    // the game did not race to make them up.
    EXPECT_NEAR(static_cast<double>(m.hostElapsed_ns()), 6e9, 25e6) << c.name;
    EXPECT_FALSE(m.host.sound.silent) << c.name;
    EXPECT_EQ(m.host.sound.origin_ns, kHostStart_ns + 3 * kSecond_ns) << c.name;
    EXPECT_EQ(m.pc.keyboard.waiting(), 0u) << c.name;
    EXPECT_EQ(m.pacer.stats().rebases, 0) << c.name;
  }
}

TEST(Pacer, AFrameAdvanceRunsTheGameToItsNextPresentAndStandsThere) {
  // A point that moves on every 100 ms of game time: each step is one present, one move.
  PacedPc m;
  std::size_t presentsBefore = 0;
  int64_t gameAtStep_ns = -1;
  int64_t gameAfterStep_ns = -1;
  m.host.at(kHostStart_ns + 1050 * kMs, [&] { m.pacer.hold(HoldEvent::Kind::PauseKey); });
  m.host.at(kHostStart_ns + 2000 * kMs, [&] {
    presentsBefore = m.host.presents.size();
    gameAtStep_ns = m.game_ns();
    m.pacer.hold(HoldEvent::Kind::FrameAdvance);
  });
  m.host.at(kHostStart_ns + 3000 * kMs, [&] {
    EXPECT_TRUE(showsPaused(m.pacer.holdState()));
    EXPECT_FALSE(m.pacer.holdState().stepping);
    EXPECT_EQ(m.host.presents.size(), presentsBefore + 1) << "one present a step";
    EXPECT_TRUE(m.host.sound.silent) << "a step is not heard";
    gameAfterStep_ns = m.game_ns();
    // It stood at the checkpoint of that present.
    EXPECT_EQ(m.host.presents.back().game_ns, gameAfterStep_ns);
    m.pacer.hold(HoldEvent::Kind::PauseKey);
  });
  m.pc.screen.openScreen();
  for (int x = 0; m.game_ns() < 2 * kSecond_ns; ++x) {
    m.pc.screen.plotPoint(x, 100, kWhite);
    m.pollUntil(m.game_ns() + 100 * kMs);
  }
  // The step ran on to the next point's present (paused 50 ms after a move), no further.
  EXPECT_GT(gameAfterStep_ns, gameAtStep_ns);
  EXPECT_LE(gameAfterStep_ns - gameAtStep_ns, 100 * kMs);
  EXPECT_EQ(m.host.pauseChanges, (std::vector<bool>{true, false}));
}

TEST(Pacer, GameTimeSetByASaveStateIsNeitherRacedAfterNorSleptOff) {
  struct Case {
    const char* name;
    int64_t jump_ns;  // game time moves by this at 1 s of play
  };
  for (const Case c : {Case{"back 5 s", -5 * kSecond_ns}, Case{"on 5 s", 5 * kSecond_ns}}) {
    PacedPc m;
    m.pc.screen.openScreen();
    m.pollUntil(1 * kSecond_ns);
    m.pc.clock.restoreTime(m.game_ns() + c.jump_ns);
    const int64_t restoredHost_ns = m.host.now_ns();
    const int64_t restoredGame_ns = m.game_ns();
    m.pollUntil(restoredGame_ns + 1 * kSecond_ns);
    // The next second of game time takes a second on the host's clock, give or take what the
    // game runs ahead.
    const int64_t took_ns = m.host.now_ns() - restoredHost_ns;
    EXPECT_NEAR(static_cast<double>(took_ns), 1e9, 25e6) << c.name;
    EXPECT_EQ(m.pacer.stats().rebases, 1) << c.name;
  }
}

TEST(Pacer, AStallOfTheHostDoesNotMakeTheGameRaceToCatchUp) {
  struct Case {
    const char* name;
    int64_t presentCost_ns;  // a present that holds the host up
    int64_t stallAtGame_ns;  // or a stall between two operations, at this game time
    int64_t stall_ns;
    int64_t caughtUp_ns;  // what the game may make up by running, beyond its run-ahead
  };
  const Case cases[] = {
      {"the host's clock jumps 2 s between two operations", 0, 1 * kSecond_ns, 2 * kSecond_ns, 0},
      {"every present takes 2 s", 2 * kSecond_ns, -1, 0, 0},
      {"a 90 ms hold-up is caught up by running", 0, 1 * kSecond_ns, 90 * kMs, 90 * kMs},
  };
  for (const Case& c : cases) {
    PacedPc m;
    m.host.presentCost_ns = c.presentCost_ns;
    bool stalled = false;
    // After every stall the game goes on at the host's pace: never more game time in any
    // stretch than host time passed, plus what the pacer lets it run ahead.
    int64_t mostRace_ns = 0;
    int64_t lastGame_ns = 0;
    int64_t lastHost_ns = 0;
    m.watch = [&] {
      if (!stalled && c.stallAtGame_ns >= 0 && m.game_ns() >= c.stallAtGame_ns) {
        stalled = true;
        m.host.advanceBy(c.stall_ns);
      }
      const int64_t race_ns = (m.game_ns() - lastGame_ns) - (m.hostElapsed_ns() - lastHost_ns);
      if (m.game_ns() - lastGame_ns >= 200 * kMs) {
        mostRace_ns = std::max(mostRace_ns, race_ns);
        lastGame_ns = m.game_ns();
        lastHost_ns = m.hostElapsed_ns();
      }
    };
    m.pc.screen.openScreen();
    for (int n = 0; m.game_ns() < 4 * kSecond_ns; ++n) {
      m.pc.screen.plotPoint(n % 320, 0, n % 2 == 0 ? kWhite : kBlack);
      m.pc.keyboard.readKey();
    }
    // The game reads the keyboard at every step: it runs at most a key lag ahead.
    const int64_t keyLag_ns = PacingLimits{}.keyLag_ns;
    EXPECT_LE(mostRace_ns, c.caughtUp_ns + keyLag_ns + 6 * kMs) << c.name;
    if (c.stall_ns >= PacingLimits{}.stall_ns || c.presentCost_ns > 0) {
      EXPECT_GE(m.pacer.stats().rebases, 1) << c.name;
    } else {
      EXPECT_EQ(m.pacer.stats().rebases, 0) << c.name;
      // A short hold-up is made up: the game ends in step with the host's clock.
      EXPECT_NEAR(static_cast<double>(m.hostElapsed_ns()), 4e9, 25e6) << c.name;
    }
  }
}

TEST(Pacer, AJumpOfGameTimeIsTakenUpFromThereWithoutRacingOrWaiting) {
  // A rewind sets game time back 60 ms (too little for a stall) and a load puts it 600 ms ahead
  // (too little for a leap): told of each, the pacer neither runs the game to make up the 60 ms
  // nor sleeps off the 600.
  for (const int64_t jump_ns : {-60 * kMs, 600 * kMs}) {
    PacedPc m;
    m.pollUntil(1 * kSecond_ns);
    m.pc.clock.restoreTime(m.game_ns() + jump_ns);
    m.pacer.timeJumped();
    const int64_t host_ns = m.host.now_ns();
    const int64_t game_ns = m.game_ns();
    EXPECT_EQ(m.host.sound.reached_ns, game_ns) << jump_ns;
    EXPECT_EQ(m.host.sound.origin_ns, host_ns - game_ns) << jump_ns;
    m.pollUntil(game_ns + 500 * kMs);
    // Half a second of game in half a second of host time, give or take the key lag (the game
    // polls the keyboard).
    EXPECT_NEAR(static_cast<double>(m.host.now_ns() - host_ns), 500e6,
                static_cast<double>(PacingLimits{}.keyLag_ns + 6 * kMs))
        << jump_ns;
    EXPECT_EQ(m.pacer.stats().rebases, 0) << jump_ns;
  }
}

TEST(Pacer, TypesTheHostsKeysAndTheirRepeatsAtGameTimes) {
  PacerOptions options;
  std::vector<std::pair<std::string, int64_t>> told;
  options.onKeyTyped = [&](const pc::PcKey& key, int64_t t_ns) {
    told.emplace_back(key.text(), t_ns);
  };
  PacedPc m(options);
  std::vector<std::pair<std::string, int64_t>> read;
  m.host.at(kHostStart_ns + 300 * kMs, [&] { m.pacer.keyDown(PhysicalKey{7}, "p"); });
  m.host.at(kHostStart_ns + 1300 * kMs, [&] { m.pacer.keyUp(PhysicalKey{7}); });
  m.host.at(kHostStart_ns + 1500 * kMs, [&] { m.pacer.keyTyped("q"); });
  m.pc.screen.openScreen();
  while (m.game_ns() < 2 * kSecond_ns) {
    const std::string key = m.pc.keyboard.readKey();
    if (!key.empty()) read.emplace_back(key, m.game_ns());
  }
  // Held for a second: the key, a repeat 500 ms after it, then every 91.7 ms: 1 + 6.
  ASSERT_EQ(told.size(), 8u);
  const int64_t down_ns = told[0].second;
  // Typed at the game time the game had got to when the host saw it: no earlier than the
  // host's clock, and no later than a key lag and a poll after it.
  EXPECT_GE(down_ns, 300 * kMs);
  EXPECT_LE(down_ns, 300 * kMs + PacingLimits{}.keyLag_ns + 5 * kMs);
  for (std::size_t i = 1; i < 7; ++i) {
    EXPECT_EQ(told[i].first, "p");
    // Each repeat at the first serviced checkpoint at or after its time.
    const int64_t due_ns = Typematic::repeatTime_ns(down_ns, static_cast<int64_t>(i) - 1);
    EXPECT_GE(told[i].second, due_ns);
    EXPECT_LE(told[i].second, due_ns + 5 * kMs);
  }
  EXPECT_EQ(told[7].first, "q");
  EXPECT_EQ(read.size(), told.size()) << "every key typed reached the game";

  // A replay's window types none of the host's keys.
  PacerOptions replaying;
  replaying.typeHostKeys = false;
  PacedPc r(replaying);
  r.host.at(kHostStart_ns + 100 * kMs, [&] { r.pacer.keyDown(PhysicalKey{7}, "p"); });
  r.pc.screen.openScreen();
  r.pollUntil(1 * kSecond_ns);
  EXPECT_EQ(r.pc.keyboard.waiting(), 0u);
}

}  // namespace
}  // namespace vexar::port::testing

namespace vexar::port::testing {
namespace {

TEST(Pacer, SlowMotionRunsGameTimeSlowerFromWhereItStands) {
  // A second at real time, then 50 %: the next second of game time takes two of the host's,
  // without a catching up or a wait for the change itself.
  PacedPc m;
  m.pc.screen.openScreen();
  m.pollUntil(1 * kSecond_ns);
  const int64_t hostAtChange_ns = m.hostElapsed_ns();
  m.pacer.setSpeed(0.5);
  EXPECT_EQ(m.host.sound.speed, 0.5);
  EXPECT_FALSE(m.host.sound.silent) << "slow motion is heard";
  m.pollUntil(2 * kSecond_ns);
  // Within the lead the game may run ahead by at either end.
  EXPECT_NEAR(static_cast<double>(m.hostElapsed_ns() - hostAtChange_ns), 2e9, 60e6);
  m.pacer.setSpeed(1.0);
  m.pollUntil(3 * kSecond_ns);
  EXPECT_NEAR(static_cast<double>(m.hostElapsed_ns() - hostAtChange_ns), 3e9, 60e6);
  EXPECT_EQ(m.pacer.stats().rebases, 0);
}

}  // namespace
}  // namespace vexar::port::testing
