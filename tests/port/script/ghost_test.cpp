// The ghost: a capsule's run played in a second game, in lockstep with the time it is asked for.
#include "port/script/ghost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/pc/backend.h"
#include "game/pc/pc.h"
#include "port/script/recorder.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"
#include "port/session/run_timer.h"
#include "tests/kit/temp_folder.h"
#include "tests/kit/watching_backend.h"

namespace vexar::script {
namespace {

using vexar::testing::TempFolder;
using Watching = vexar::testing::WatchingBackend;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Script parsed(const std::string& text, const std::string& name) {
  std::vector<ScriptError> errors;
  Script script = parseScript(text, name, errors);
  EXPECT_TRUE(errors.empty()) << name << ": " << errors[0].message;
  return script;
}

// The Fast winning route, recorded as a capsule (its screenshots left out).
std::string routeCapsule(const TempFolder& folder) {
  std::ifstream route(std::string(VEXAR_SOURCE_DIR) + "/tests/e2e/route_fast_win.vxs");
  std::string text;
  for (std::string line; std::getline(route, line);) {
    if (line.rfind("screenshot", 0) != 0) text += line + "\n";
  }
  const Script script = parsed(text, "route.vxs");
  const std::string path = (folder / "route-capsule.vxs").string();
  CapsuleRecorder recorder;
  EXPECT_EQ(recorder.open(path).reason(), "");
  pc::Pc pc;
  Game game(pc);
  Watching quiet(game, [](const Game&) {});
  std::ostringstream errors;
  playScript(script, game, quiet, errors, &recorder);
  EXPECT_EQ(errors.str(), "");
  return readAll(path);
}

// Where the ghost is drawn from: the hero's place as GhostState tells it.
struct Place {
  Scene scene = Scene::StartUp;
  Sector sector = Sector::None;
  int room = 0;
  int heroX = 0;
  int heroY = 0;
  bool operator==(const Place&) const = default;
};
Place placeOf(const GhostState& s) { return {s.scene, s.sector, s.room, s.heroX, s.heroY}; }
Place placeOf(const Game& g) {
  const GameState& s = g.state;
  return {g.scene, s.sector, s.room, s.heroX, s.jumpRequested == 1 ? s.heroY : s.heroFloorY};
}

TEST(Ghost, ReportsTheHeroWhereTheCapsulesOwnReplayHasItFrameByFrame) {
  TempFolder folder;
  const std::string capsule = routeCapsule(folder);
  // The capsule replayed as --verify does: at each play-loop pass, the game at the first
  // checkpoint of that pass's game time.
  std::vector<std::pair<int64_t, Place>> frames;
  {
    pc::Pc pc;
    Game game(pc);
    int64_t lastTime_ns = -1;
    int64_t lastFrame = 0;
    Place firstAtTime;
    Watching watching(game, [&](const Game& g) {
      const int64_t now_ns = g.pc.clock.now_ns();
      if (now_ns != lastTime_ns) firstAtTime = placeOf(g);
      lastTime_ns = now_ns;
      if (g.frame != lastFrame) frames.emplace_back(now_ns, firstAtTime);
      lastFrame = g.frame;
    });
    std::ostringstream errors;
    playScript(parsed(capsule, "route-capsule.vxs"), game, watching, errors, nullptr, true);
    EXPECT_EQ(errors.str(), "");
  }
  ASSERT_GT(frames.size(), 400u);

  Result<std::unique_ptr<Ghost>> opened = Ghost::open(capsule, "route-capsule.vxs");
  ASSERT_TRUE(opened) << opened.reason();
  const std::unique_ptr<Ghost> ghost = std::move(*opened);
  for (const auto& [time_ns, place] : frames) {
    const GhostState state = ghost->advanceTo(time_ns);
    ASSERT_FALSE(state.ended) << time_ns;
    ASSERT_EQ(state.time_ns, time_ns);
    ASSERT_EQ(placeOf(state), place) << "at " << time_ns << " ns";
  }
  // Past the capsule's end: gone. Asked again: still gone, and nothing goes back.
  EXPECT_TRUE(ghost->advanceTo(frames.back().first + 3'600'000'000'000).ended);
  EXPECT_TRUE(ghost->advanceTo(0).ended);

  // Stepped from its verifying replay: what the ghost's own game says at each frame's time and
  // just after it (the first checkpoint after, within the next frame), and from that time on.
  Result<std::unique_ptr<GhostTrack>> tracked = GhostTrack::open(capsule, "route-capsule.vxs");
  ASSERT_TRUE(tracked) << tracked.reason();
  const std::unique_ptr<GhostTrack> track = std::move(*tracked);
  Result<std::unique_ptr<Ghost>> reopened = Ghost::open(capsule, "route-capsule.vxs");
  ASSERT_TRUE(reopened) << reopened.reason();
  const std::unique_ptr<Ghost> again = std::move(*reopened);
  EXPECT_EQ(track->playAt_ns(), ghost->playAt_ns());
  for (const auto& [time_ns, place] : frames) {
    for (const int64_t at_ns : {time_ns, time_ns + 1}) {
      const GhostState stepped = track->advanceTo(at_ns);
      const GhostState own = again->advanceTo(at_ns);
      ASSERT_EQ(stepped.ended, own.ended) << at_ns;
      ASSERT_EQ(placeOf(stepped), placeOf(own)) << "at " << at_ns << " ns";
      ASSERT_EQ(stepped.facingLeft, own.facingLeft) << "at " << at_ns << " ns";
    }
  }
  EXPECT_LT(track->places(), frames.size() * 2) << "a step where the place changed, no more";
  EXPECT_TRUE(track->advanceTo(frames.back().first + 3'600'000'000'000).ended);
  EXPECT_TRUE(track->advanceTo(0).ended);
  track->rewind();
  EXPECT_EQ(placeOf(track->advanceTo(frames[0].first)), frames[0].second);
}

class GhostRaceIn : public ::testing::TestWithParam<GhostMode> {};

TEST_P(GhostRaceIn, TheGhostOfYourOwnRunStandsWhereYouStandInEveryRoomAndGoesAtItsEnd) {
  // The live game plays the capsule's own keys: aligned on Play, the ghost is wherever the
  // live hero is, pass by pass, in every room of every sector; after the capsule's end
  // (the live game plays on) there is no ghost. Its own game on a thread, or stepped.
  TempFolder folder;
  const std::string capsule = routeCapsule(folder);
  Result<std::unique_ptr<GhostRace>> opened =
      GhostRace::open(capsule, "route-capsule.vxs", GetParam());
  ASSERT_TRUE(opened) << opened.reason();
  const std::unique_ptr<GhostRace> race = std::move(*opened);
  std::string keys;
  std::istringstream lines(capsule);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("expect", 0) != 0) keys += line + "\n";
  }
  keys += "wait 20\n";  // on past the capsule's end
  pc::Pc pc;
  Game game(pc);
  session::RunTimer timer;
  int64_t lastFrame = 0;
  int followed = 0;
  int shown = 0;  // up to the capsule's end
  int shownAfterTheEnd = 0;
  std::set<int> rooms;
  // The capsule's end: its closing wait, the last `until time >= T`.
  const std::size_t closing = capsule.rfind("until time >= ");
  ASSERT_NE(closing, std::string::npos);
  const auto capsuleEnd_ns = static_cast<int64_t>(std::stod(capsule.substr(closing + 14)) * 1e9);
  Watching live(game, [&](const Game& g) {
    timer.observe(g);
    if (g.frame == lastFrame || !timer.begun()) return;
    lastFrame = g.frame;
    if (g.pc.clock.now_ns() <= capsuleEnd_ns) ++followed;
    const std::optional<GhostState> ghost = race->follow(g, timer.start_ns());
    if (!ghost) return;
    if (g.pc.clock.now_ns() > capsuleEnd_ns) {
      ++shownAfterTheEnd;
    } else {
      ++shown;
    }
    rooms.insert(g.state.room);
    EXPECT_EQ(placeOf(*ghost), placeOf(g)) << "frame " << g.frame;
  });
  std::ostringstream errors;
  playScript(parsed(keys, "keys.vxs"), game, live, errors);
  EXPECT_GT(followed, 400);
  EXPECT_EQ(shown, followed) << "every pass of play is in the ghost's room";
  EXPECT_GE(rooms.size(), 9u) << "the rooms of three sectors";
  EXPECT_EQ(shownAfterTheEnd, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, GhostRaceIn,
                         ::testing::Values(GhostMode::Thread, GhostMode::Stepping),
                         [](const ::testing::TestParamInfo<GhostMode>& mode) {
                           return mode.param == GhostMode::Thread ? "OnAThread" : "Stepped";
                         });

TEST(Ghost, ACapsuleThatDoesNotReplayToItsEndIsNoGhost) {
  TempFolder folder;
  std::string capsule = routeCapsule(folder);
  const std::string scoreLine = "expect score = 89500";
  const std::size_t at = capsule.find(scoreLine);
  ASSERT_NE(at, std::string::npos);
  capsule.replace(at, scoreLine.size(), "expect score = 99500");
  const Result<std::unique_ptr<Ghost>> forged = Ghost::open(capsule, "forged.vxs");
  EXPECT_FALSE(forged);
  EXPECT_NE(forged.reason().find("forged.vxs:"), std::string::npos) << forged.reason();
  const Result<std::unique_ptr<GhostTrack>> stepped = GhostTrack::open(capsule, "forged.vxs");
  EXPECT_FALSE(stepped);
  EXPECT_NE(stepped.reason().find("forged.vxs:"), std::string::npos) << stepped.reason();
  const Result<std::unique_ptr<GhostRace>> keys = GhostRace::open("key p\n", "keys.vxs");
  EXPECT_FALSE(keys);
  EXPECT_NE(keys.reason().find("not a vexar capsule"), std::string::npos) << keys.reason();
}

}  // namespace
}  // namespace vexar::script
