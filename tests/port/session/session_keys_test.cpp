// The window's session keys on the whole game, with a host of their own: F5 and F9 bring the
// saved moment back, F8 held goes back through time at four times real time and stops at the
// oldest moment kept, and a save state the page asks for is loaded at the next checkpoint.
#include "port/session/session_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "port/session/state_hash.h"

namespace vexar::session {
namespace {

constexpr int64_t kMs_ns = 1'000'000;
constexpr int64_t kSecond_ns = 1'000'000'000;

// What the host does at a time of its own clock.
struct HostStep {
  enum class Kind { GameKey, Down, Up, Stop };
  double host_s = 0;
  Kind kind = Kind::GameKey;
  std::string key;
  SessionKey sessionKey = SessionKey::QuickSave;
};

HostStep gameKey(double s, std::string key) {
  return {s, HostStep::Kind::GameKey, std::move(key), SessionKey::QuickSave};
}
HostStep down(double s, SessionKey key) { return {s, HostStep::Kind::Down, {}, key}; }
HostStep up(double s, SessionKey key) { return {s, HostStep::Kind::Up, {}, key}; }
HostStep stopAt(double s) { return {s, HostStep::Kind::Stop, {}, SessionKey::QuickSave}; }

// The keys of a short game: leave the credits, play, walk left (the hero moves every pass).
// Play begins at 12.9 s.
std::vector<HostStep> intoPlay() {
  return {gameKey(1, "\r"), gameKey(11, "p"), gameKey(13.2, "o")};
}

// Stands in for the window: its clock runs with game time as a pacer keeps it (and on through
// the session keys' waits), its events come from the plan, and it calls the keys' checkpoint
// after its own work at every checkpoint, as the window does.
class FakeWindow : public pc::ClockListener, public SessionHost {
 public:
  explicit FakeWindow(std::vector<HostStep> plan) : plan_(std::move(plan)) {
    session_.setListener(this);
    keys_.attach(*this);
  }

  void onCheckpoint() override {
    const int64_t now_ns = pc_.clock.now_ns();
    if (now_ns > lastGame_ns_) host_ns_ += now_ns - lastGame_ns_;
    lastGame_ns_ = now_ns;
    handleEvents();
    keys_.checkpoint();
    if (onCheck) onCheck();
  }

  void play() {
    try {
      session_.run();
    } catch (const pc::RunStopped&) {
    }
  }

  // SessionHost
  int64_t hostNow_ns() override { return host_ns_; }
  void waitForEvents(int timeout_ms) override {
    host_ns_ += timeout_ms * kMs_ns;
    handleEvents();
  }
  void presentNow() override { presentedHashes.push_back(stateHash(game_)); }
  void timeJumped(bool silent) override {
    lastGame_ns_ = pc_.clock.now_ns();
    jumps.push_back({pc_.clock.now_ns(), host_ns_, silent});
  }
  void showMessage(const std::string& text, int64_t) override { messages.push_back(text); }

  struct Jump {
    int64_t game_ns = 0;
    int64_t host_ns = 0;
    bool silent = false;
  };

  pc::Pc pc_;
  Game game_{pc_};
  Session session_{game_};
  SessionKeys keys_{session_};
  std::function<void()> onCheck;
  std::vector<std::string> messages;
  std::vector<uint64_t> presentedHashes;
  std::vector<Jump> jumps;

 private:
  void handleEvents() {
    while (next_ < plan_.size() && plan_[next_].host_s * 1e9 <= static_cast<double>(host_ns_)) {
      const HostStep& step = plan_[next_++];
      switch (step.kind) {
        case HostStep::Kind::GameKey:
          pc_.keyboard.press(pc::PcKey::of(step.key));
          break;
        case HostStep::Kind::Down:
          keys_.keyDown(step.sessionKey);
          break;
        case HostStep::Kind::Up:
          keys_.keyUp(step.sessionKey);
          break;
        case HostStep::Kind::Stop:
          throw pc::RunStopped{};
      }
    }
  }

  std::vector<HostStep> plan_;
  std::size_t next_ = 0;
  int64_t host_ns_ = 0;
  int64_t lastGame_ns_ = 0;
};

std::vector<HostStep> with(std::vector<HostStep> steps, const std::vector<HostStep>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

TEST(SessionKeys, QuickLoadBringsBackTheQuickSavedMomentAndSaysSo) {
  FakeWindow window(
      with(intoPlay(),
           {down(13.6, SessionKey::QuickSave), up(13.65, SessionKey::QuickSave), gameKey(14, "p"),
            gameKey(14.5, " "), down(15, SessionKey::QuickLoad), stopAt(16)}));
  uint64_t hashAfterLoad = 0;
  int64_t timeAfterLoad_ns = 0;
  window.onCheck = [&] {
    if (hashAfterLoad == 0 && !window.messages.empty() && window.messages.back() == "Loaded") {
      hashAfterLoad = stateHash(window.game_);
      timeAfterLoad_ns = window.pc_.clock.now_ns();
    }
  };
  window.play();

  const auto saved = window.session_.quickSaved();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->scene, Scene::Sector1Loop);
  EXPECT_EQ(hashAfterLoad, saved->hash);
  EXPECT_EQ(timeAfterLoad_ns, saved->time_ns);
  EXPECT_EQ(window.messages, (std::vector<std::string>{"Saved", "Loaded"}));
  // The load restarted the pacer and the sound once, audibly, and showed the saved picture.
  ASSERT_EQ(window.jumps.size(), 1u);
  EXPECT_FALSE(window.jumps[0].silent);
  ASSERT_EQ(window.presentedHashes.size(), 1u);
  EXPECT_EQ(window.presentedHashes[0], saved->hash);
  EXPECT_TRUE(window.session_.assisted());
}

TEST(SessionKeys, QuickLoadWithoutAQuickSaveOnlySaysSo) {
  FakeWindow window(with(intoPlay(), {down(14, SessionKey::QuickLoad), stopAt(15)}));
  window.play();
  EXPECT_EQ(window.messages, (std::vector<std::string>{"No quick save yet: F5 saves"}));
  EXPECT_TRUE(window.jumps.empty());
  EXPECT_FALSE(window.session_.assisted());
  EXPECT_GT(window.pc_.clock.now_ns(), 14 * kSecond_ns);
}

TEST(SessionKeys, HeldRewindGoesBackAtFourTimesRealTimeAndPlaysOnWhenReleased) {
  // Held for ten steps' host time.
  const double held_s = 10 * static_cast<double>(SessionKeys::kRewindHostStep_ns) / 1e9;
  FakeWindow window(with(
      intoPlay(), {down(15, SessionKey::Rewind), up(15 + held_s, SessionKey::Rewind), stopAt(17)}));
  window.play();

  // One step at once, then one every step of host time while held; silent all along.
  ASSERT_GE(window.jumps.size(), 11u);
  const std::size_t steps = window.jumps.size() - 1;
  EXPECT_LE(steps, 11u);
  // Until the first jump the host's clock is game time: F8 went down at 15 s of both.
  const int64_t pressedAt_ns = 15 * kSecond_ns;
  int64_t before_ns = pressedAt_ns;
  for (std::size_t i = 0; i < steps; ++i) {
    const FakeWindow::Jump& jump = window.jumps[i];
    EXPECT_TRUE(jump.silent) << "step " << i;
    if (i > 0) {
      // The first checkpoint at or after 67 ms back: they are some milliseconds apart in play.
      const int64_t back_ns = window.jumps[i - 1].game_ns - jump.game_ns;
      EXPECT_GT(back_ns, 40 * kMs_ns) << "step " << i;
      EXPECT_LE(back_ns, SessionKeys::kRewindStep_ns) << "step " << i;
    }
    before_ns = jump.game_ns;
  }
  // The host's waits are whole milliseconds; the steps keep their pace on average.
  const double hostStep_ns =
      static_cast<double>(window.jumps[steps - 1].host_ns - window.jumps[0].host_ns) /
      static_cast<double>(steps - 1);
  EXPECT_NEAR(hostStep_ns, static_cast<double>(SessionKeys::kRewindHostStep_ns), 1e6);
  // Released: the pacer and the sound take up again, audibly, from where the rewind stood.
  EXPECT_FALSE(window.jumps.back().silent);
  EXPECT_EQ(window.jumps.back().game_ns, before_ns);
  EXPECT_EQ(window.presentedHashes.size(), steps);
  EXPECT_EQ(window.messages.front(), "Rewinding");
  EXPECT_EQ(window.messages.back(), "");
  // The rewind went back about four times the time it was held, and the keys logged after
  // where it stood are gone from the run.
  EXPECT_NEAR(static_cast<double>(pressedAt_ns - before_ns) / 1e9, 4 * held_s, 0.08);
  ASSERT_FALSE(window.session_.keys().empty());
  EXPECT_LE(window.session_.keys().back().time_ns, before_ns);
  // And the game played on: the hero walks left again.
  EXPECT_GT(window.pc_.clock.now_ns(), 16 * kSecond_ns);
  EXPECT_EQ(window.game_.scene, Scene::Sector1Loop);
  EXPECT_LT(window.game_.state.heroX, 80);
}

TEST(SessionKeys, RewindStandsAtTheOldestMomentUntilReleased) {
  // The credits have one image, at their entry: half a second of holding goes past it.
  FakeWindow window({down(0.3, SessionKey::Rewind), up(1.5, SessionKey::Rewind), stopAt(2)});
  window.play();
  ASSERT_FALSE(window.jumps.empty());
  EXPECT_EQ(window.messages.front(), "Rewinding");
  EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), "Rewound as far as it goes"),
            window.messages.end());
  // After the release the game went on from its start again, and reached the stop.
  EXPECT_FALSE(window.jumps.back().silent);
  EXPECT_LT(window.jumps.back().game_ns, 100 * kMs_ns);
  EXPECT_GT(window.pc_.clock.now_ns(), window.jumps.back().game_ns);
}

TEST(SessionKeys, ASaveStateThePageAsksForIsLoadedAtTheNextCheckpoint) {
  FakeWindow window(with(intoPlay(), {stopAt(16)}));
  std::shared_ptr<const SaveState> saved;
  bool asked = false;
  uint64_t hashAfterLoad = 0;
  window.onCheck = [&] {
    const int64_t now_ns = window.pc_.clock.now_ns();
    if (!saved && now_ns >= 14 * kSecond_ns) saved = window.session_.save();
    if (saved && !asked && now_ns >= 15 * kSecond_ns) {
      asked = true;
      window.keys_.load(saved, "Loaded slot 3");
    }
    if (hashAfterLoad == 0 && !window.messages.empty()) hashAfterLoad = stateHash(window.game_);
  };
  window.play();
  ASSERT_TRUE(asked);
  EXPECT_EQ(window.messages, (std::vector<std::string>{"Loaded slot 3"}));
  EXPECT_EQ(hashAfterLoad, saved->hash);
}

}  // namespace
}  // namespace vexar::session
