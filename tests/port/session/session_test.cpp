// Save states and rewind on the whole game: a run that goes back and plays the same keys again
// ends exactly as the run that never went back.
#include "port/session/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/pc/tone_synth.h"
#include "port/session/state_hash.h"

namespace vexar::session {
namespace {

constexpr int64_t kSecond_ns = 1'000'000'000;

// One thing the driver does at the first checkpoint at or after its time, in plan order.
struct Step {
  enum class Kind { Key, Snapshot, Restore, Rewind, Stop };
  int64_t time_ns = 0;
  Kind kind = Kind::Key;
  std::string text;     // the key, or the save state's name
  int64_t back_ns = 0;  // Rewind
};

Step key(double seconds, std::string key) {
  return {static_cast<int64_t>(seconds * 1e9), Step::Kind::Key, std::move(key)};
}
Step at(double seconds, Step::Kind kind, std::string name = {}, int64_t back_ns = 0) {
  return {static_cast<int64_t>(seconds * 1e9), kind, std::move(name), back_ns};
}
Step stopAt_ns(int64_t time_ns) { return {time_ns, Step::Kind::Stop, {}, 0}; }

// The keys of a short game: leave the credits, start at Fast speed, walk, jump, turn, step.
std::vector<Step> playedKeys() {
  return {key(1.0, "\r"),  key(10.0, "s"), key(10.6, "p"),  key(11.3, "p"), key(12.1, " "),
          key(13.35, "o"), key(14.0, "q"), key(14.6, "p"),  key(15.2, " "), key(16.05, "w"),
          key(16.05, "w"), key(17.5, "o"), key(18.25, " "), key(19.0, "p")};
}

// What the run was when it stopped: all the game owns that a player or a test can see.
struct Outcome {
  uint64_t hash = 0;
  int64_t time_ns = 0;
  int64_t frame = 0;
  Scene scene = Scene::StartUp;
  std::string waitingKeys;
  std::size_t tones = 0;
  int64_t lastToneEnd_ns = 0;
  std::vector<std::string> keysLogged;

  bool operator==(const Outcome&) const = default;
};

// Plays the plan on a fresh game under a session, as the script runner would: the driver is
// the listener behind the session.
class Driver : public pc::ClockListener {
 public:
  Driver(std::vector<Step> plan, SessionOptions options = {})
      : plan_(std::move(plan)), session_(game_, options) {
    session_.setListener(this);
  }

  void onCheckpoint() override {
    ++told_;
    if (onCheck) onCheck();
    while (next_ < plan_.size() && plan_[next_].time_ns <= pc_.clock.now_ns()) {
      const Step& step = plan_[next_++];
      switch (step.kind) {
        case Step::Kind::Key:
          pc_.keyboard.press(pc::PcKey::of(step.text));
          break;
        case Step::Kind::Snapshot:
          session_.snapshot(step.text);
          break;
        case Step::Kind::Restore:
          session_.restore(step.text);
          break;
        case Step::Kind::Rewind:
          session_.rewind(step.back_ns);
          break;
        case Step::Kind::Stop:
          throw pc::RunStopped{};
      }
    }
  }

  Outcome play() {
    try {
      session_.run();
    } catch (const pc::RunStopped&) {
    }
    return outcome();
  }

  Outcome outcome() const {
    Outcome o;
    o.hash = stateHash(game_);
    o.time_ns = pc_.clock.now_ns();
    o.frame = game_.frame;
    o.scene = game_.scene;
    for (const pc::PcKey& k : pc_.keyboard.waitingKeys()) o.waitingKeys += k.text();
    o.tones = pc_.speaker.timeline().size();
    if (o.tones > 0) o.lastToneEnd_ns = pc_.speaker.timeline().back().end_ns;
    for (const LoggedKey& logged : session_.keys()) o.keysLogged.push_back(logged.key.text());
    return o;
  }

  pc::Pc pc_;
  Game game_{pc_};
  std::vector<Step> plan_;
  std::size_t next_ = 0;
  int64_t told_ = 0;
  std::function<void()> onCheck;
  Session session_;
};

std::vector<Step> concat(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<Step> keysBetween(double from_s, double to_s) {
  std::vector<Step> keys;
  for (const Step& step : playedKeys()) {
    if (step.time_ns >= static_cast<int64_t>(from_s * 1e9) &&
        step.time_ns < static_cast<int64_t>(to_s * 1e9)) {
      keys.push_back(step);
    }
  }
  return keys;
}

TEST(Session, ARestoredRunPlaysOnExactlyAsTheRunThatNeverWentBack) {
  const Outcome straight = Driver(concat({playedKeys(), {at(21, Step::Kind::Stop)}})).play();
  ASSERT_GT(straight.frame, 100);  // the game was played, not left in a menu
  ASSERT_EQ(straight.scene, Scene::Sector1Loop);

  // Saved mid-jump and in the menu; each time played another way, then back and on with the
  // same keys.
  for (const double saved_s : {12.3, 10.3}) {
    Driver driver(concat(
        {keysBetween(0, saved_s),
         {at(saved_s, Step::Kind::Snapshot, "s"), key(saved_s + 0.1, "o"), key(saved_s + 0.9, " "),
          key(saved_s + 1.6, "q"), at(saved_s + 2.5, Step::Kind::Restore, "s")},
         keysBetween(saved_s, 99),
         {at(21, Step::Kind::Stop)}}));
    const Outcome restored = driver.play();
    EXPECT_EQ(restored, straight) << "saved at " << saved_s << " s";
    EXPECT_EQ(driver.session_.assists(), Assists{.saveStates = true});
    if (saved_s > 11) {
      // In play an image is at most a second and a pass old; the menu has one at its entry.
      EXPECT_LE(driver.session_.lastRestore().timeReplayed_ns, kSecond_ns + 600'000'000);
    }
  }
}

TEST(Session, KeysTypedAheadAtTheSaveAreWaitingAgainAfterTheRestore) {
  // Three keys typed in one checkpoint of the menu just before the save, none read yet.
  Driver driver({key(1, "\r"), key(10, "2"), key(10, "2"), key(10, "8"),
                 at(10, Step::Kind::Snapshot, "s"), key(10.5, "e"),
                 at(11, Step::Kind::Restore, "s")});
  std::string waitingAfterRestore;
  driver.onCheck = [&] {
    if (driver.next_ == driver.plan_.size()) {
      for (const pc::PcKey& k : driver.pc_.keyboard.waitingKeys()) waitingAfterRestore += k.text();
      throw pc::RunStopped{};
    }
  };
  driver.play();
  EXPECT_EQ(waitingAfterRestore, "228");
  // The run stands at the save's checkpoint again: the first at or after 10 s.
  EXPECT_GE(driver.pc_.clock.now_ns(), 10 * kSecond_ns);
  EXPECT_LT(driver.pc_.clock.now_ns(), 10 * kSecond_ns + 50'000'000);
}

TEST(Session, ASaveStateOfAnotherBranchBringsBackThatBranchWhole) {
  // Save at 12 s; go on to 16 s and save there; go back to 12 s and play other keys past 16 s;
  // then restore the 16 s state and play on as the straight run did.
  const Outcome straight = Driver(concat({playedKeys(), {at(21, Step::Kind::Stop)}})).play();
  Driver driver(concat({keysBetween(0, 12),
                        {at(12, Step::Kind::Snapshot, "early")},
                        keysBetween(12, 16),
                        {at(16, Step::Kind::Snapshot, "late"), key(16.2, "q"),
                         at(16.5, Step::Kind::Restore, "early"), key(12.5, "o"), key(13, " "),
                         key(15, "q"), key(17.5, "w"), at(18, Step::Kind::Restore, "late")},
                        keysBetween(16, 99),
                        {at(21, Step::Kind::Stop)}}));
  EXPECT_EQ(driver.play(), straight);
}

TEST(Session, RewindGoesBackToTheTimeAskedForAndCutsTheKeysAfterIt) {
  // A run that goes on to 18 s and is rewound there by 2.6 s, stopped at the first checkpoint
  // after the rewind; and the straight run stopped at that checkpoint's time.
  Driver driver(concat({keysBetween(0, 18), {at(18, Step::Kind::Rewind, "", 2'600'000'000)}}));
  driver.onCheck = [&] {
    if (driver.next_ == driver.plan_.size()) throw pc::RunStopped{};
  };
  const Outcome rewound = driver.play();
  EXPECT_EQ(driver.session_.assists(), Assists{.rewind = true});
  EXPECT_GE(rewound.time_ns, 15'400'000'000);
  EXPECT_LT(rewound.time_ns, 15'500'000'000);
  const Outcome straight =
      Driver(concat({keysBetween(0, 15.4), {stopAt_ns(rewound.time_ns)}})).play();
  EXPECT_EQ(rewound, straight);
}

TEST(Session, ImagesAreTakenAtSceneEntriesAndAboutEverySecondOfPlay) {
  Driver driver(concat({playedKeys(), {at(21, Step::Kind::Stop)}}));
  driver.play();
  const ImageRing& images = driver.session_.images();
  ASSERT_GE(images.size(), 10u);
  int playImages = 0;
  for (std::size_t i = 1; i < images.size(); ++i) {
    EXPECT_LT(images[i - 1]->checkpoints, images[i]->checkpoints);
    if (images[i]->scene == Scene::Sector1Loop && images[i - 1]->scene == Scene::Sector1Loop) {
      const int64_t gap_ns = images[i]->time_ns - images[i - 1]->time_ns;
      EXPECT_GE(gap_ns, kSecond_ns);
      EXPECT_LT(gap_ns, kSecond_ns + 700'000'000);  // a pass is short, a jump 0.55 s
      ++playImages;
    }
  }
  EXPECT_GE(playImages, 5);
  // The built-in pictures do not change in play: every image shares them with the one before.
  EXPECT_EQ(images[images.size() - 2]->buffers[0], images.back()->buffers[0]);
}

TEST(Session, TheRewindHistoryKeepsTheNewestImagesOnly) {
  SessionOptions options;
  options.imagesKept = 4;
  Driver driver(concat({playedKeys(), {at(21, Step::Kind::Stop)}}), options);
  driver.play();
  ASSERT_EQ(driver.session_.images().size(), 4u);
  EXPECT_GT(driver.session_.images().front()->time_ns, 15 * kSecond_ns);
}

TEST(Session, ARecordingSessionKeepsKeysButNoImages) {
  SessionOptions options;
  options.keepImages = false;
  Driver driver({key(1, "\r"), key(10, "e"), at(10.5, Step::Kind::Snapshot, "s")}, options);
  EXPECT_THROW(driver.play(), pc::PlatformError);
  EXPECT_TRUE(driver.session_.images().empty());
  ASSERT_EQ(driver.session_.keys().size(), 2u);
  EXPECT_EQ(driver.session_.keys()[1].key, "e");
  EXPECT_GE(driver.session_.keys()[1].time_ns, 10 * kSecond_ns);
}

TEST(Session, SaveStatesAreOnlyForTheListenerInACheckpoint) {
  pc::Pc pc;
  Game game(pc);
  Session session(game);
  EXPECT_THROW(session.snapshot("s"), pc::PlatformError);
  EXPECT_THROW(session.rewind(kSecond_ns), pc::PlatformError);
  Driver driver({key(1, "\r"), at(2, Step::Kind::Restore, "none")});
  EXPECT_THROW(driver.play(), pc::PlatformError);
}

class CountingObserver : public SessionObserver {
 public:
  void keyLogged(const LoggedKey& logged) override { keys += logged.key.text(); }
  void restored() override { ++restores; }
  std::string keys;
  int restores = 0;
};

TEST(Session, ObserversHearNewKeysAndRestoresButNotTheReplay) {
  Driver driver({key(1, "\r"), key(10, "2"), at(10.2, Step::Kind::Snapshot, "s"), key(10.4, "8"),
                 at(10.6, Step::Kind::Restore, "s"), key(10.8, "e"), at(11, Step::Kind::Stop)});
  CountingObserver observer;
  driver.session_.addObserver(&observer);
  pc::ToneSynth synth;
  driver.pc_.speaker.setSynth(&synth);
  int replayedCheckpointsSeen = 0;
  driver.onCheck = [&] { replayedCheckpointsSeen += driver.session_.replaying() ? 1 : 0; };
  driver.play();
  EXPECT_EQ(observer.keys, "\r28e");
  EXPECT_EQ(observer.restores, 1);
  EXPECT_EQ(replayedCheckpointsSeen, 0);
  EXPECT_GT(driver.session_.lastRestore().checkpointsReplayed, 0u);
  EXPECT_EQ(driver.pc_.speaker.synth(), &synth);
  std::string line;
  for (const LoggedKey& logged : driver.session_.keys()) line += logged.key.text();
  EXPECT_EQ(line, "\r2e");
}

}  // namespace
}  // namespace vexar::session
