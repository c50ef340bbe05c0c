// What save states cost on the host: restoring a save state taken after 10 minutes and after an
// hour of play, one rewind step, and what keeping the rewind history costs a run.
//
// The play is the Fast winning route (tests/fuzz/routes/fast.route), lap after lap: every
// sector, the ending, the next lap, with the sound effects on. A save state is taken at the first
// checkpoint after the given game time; each restore goes into a fresh game (as loading a save
// does), and is timed from the restore's call to the first checkpoint the listener hears after
// it: putting the image back, entering its scene and replaying the keys to the saved checkpoint.
//
//   vexar_session_bench [Google Benchmark flags]
//
// Counters: replayed_ms is the game time the restore replayed (at most a second and a pass in
// play; a pass with a sector's exit and its POWER bonus lasts several seconds); keys, images and
// tones are what the save state holds; x_real_time is game seconds per wall second of a run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/pc/keyboard.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#include "port/session/session.h"

namespace vexar {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kMinute_ns = 60'000'000'000;

// One key a pass of the Fast winning route ('.' none, '_' SPACE).
const std::string& routeKeys() {
  static const std::string keys = [] {
    std::ifstream in(VEXAR_SOURCE_DIR "/tests/fuzz/routes/fast.route");
    std::string all, line;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] != '#' && line.rfind("speed", 0) != 0) all += line;
    }
    return all;
  }();
  return keys;
}

// Plays the route lap after lap as tests/e2e/route_fast_win.vxs starts it (Enter on the credits;
// in the menu, a second later S for Fast, half a second later Play), then each pass's key; calls
// `at` at every checkpoint first (where the benchmark saves, restores or stops).
class RoutePlayer : public pc::ClockListener {
 public:
  explicit RoutePlayer(Game& game) : game_(game) {}
  std::function<void()> at;

  void onCheckpoint() override {
    if (at) at();
    pc::Pc& pc = game_.pc;
    const int64_t now_ns = pc.clock.now_ns();
    if (!entered_) {
      pc.keyboard.press(pc::keys::kEnter);
      entered_ = true;
    }
    if (game_.scene == Scene::Menu) {
      if (menu_ns_ < 0) menu_ns_ = now_ns;
      if (speed_ns_ < 0 && now_ns >= menu_ns_ + 1'000'000'000) {
        pc.keyboard.press("S");
        speed_ns_ = now_ns;
      }
      if (speed_ns_ >= 0 && !started_ && now_ns >= speed_ns_ + 500'000'000) {
        pc.keyboard.press("p");
        started_ = true;
      }
    }
    if (game_.frame != lastFrame_ && game_.frame > 0) {
      // Lap k starts at pass 1 + (k - 1) x the route's length, with the bugs where lap 1 had them.
      lastFrame_ = game_.frame;
      const std::string& keys = routeKeys();
      const auto pass =
          static_cast<std::size_t>((game_.frame - 1) % static_cast<int64_t>(keys.size()));
      if (keys[pass] == '_') {
        pc.keyboard.press(pc::keys::kSpace);
      } else if (keys[pass] != '.') {
        pc.keyboard.press(*pc::PcKey::typing(keys[pass]));
      }
    }
  }

 private:
  Game& game_;
  int64_t lastFrame_ = 0;
  int64_t menu_ns_ = -1;
  int64_t speed_ns_ = -1;
  bool entered_ = false;
  bool started_ = false;
};

// A save state after `play_ns` of the route, made once per figure.
std::shared_ptr<const session::SaveState> stateAfter(int64_t play_ns) {
  static std::map<int64_t, std::shared_ptr<const session::SaveState>> made;
  if (auto found = made.find(play_ns); found != made.end()) return found->second;
  pc::Pc pc;
  Game game(pc);
  session::Session session(game);
  RoutePlayer player(game);
  session.setListener(&player);
  std::shared_ptr<const session::SaveState> saved;
  player.at = [&] {
    if (pc.clock.now_ns() >= play_ns) {
      saved = session.save();
      throw pc::RunStopped{};
    }
  };
  try {
    session.run();
  } catch (const pc::RunStopped&) {
  }
  pc.clock.setListener(nullptr);
  return made[play_ns] = saved;
}

// Restores `saved` into a fresh game and times it; then, with `rewind_ns`, one rewind step of
// that much game time, timed likewise.
struct Timed {
  double restore_s = 0;
  double rewind_s = 0;
  int64_t replayed_ns = 0;
};
Timed restoreOnce(const std::shared_ptr<const session::SaveState>& saved, int64_t rewind_ns) {
  pc::Pc pc;
  Game game(pc);
  session::Session session(game);
  RoutePlayer player(game);
  session.setListener(&player);
  Timed timed;
  int step = 0;
  Clock::time_point started;
  player.at = [&] {
    if (step == 0) {
      ++step;
      started = Clock::now();
      session.restore(saved);
    }
    if (step == 1) {
      timed.restore_s = std::chrono::duration<double>(Clock::now() - started).count();
      timed.replayed_ns = session.lastRestore().timeReplayed_ns;
      if (rewind_ns == 0) throw pc::RunStopped{};
      ++step;
      started = Clock::now();
      session.rewind(rewind_ns);
    }
    timed.rewind_s = std::chrono::duration<double>(Clock::now() - started).count();
    timed.replayed_ns = session.lastRestore().timeReplayed_ns;
    throw pc::RunStopped{};
  };
  try {
    session.run();
  } catch (const pc::RunStopped&) {
  }
  pc.clock.setListener(nullptr);
  return timed;
}

void restoreAfter(benchmark::State& state) {
  const auto saved = stateAfter(state.range(0) * kMinute_ns);
  int64_t replayed_ns = 0;
  for (auto _ : state) {
    const Timed timed = restoreOnce(saved, 0);
    state.SetIterationTime(timed.restore_s);
    replayed_ns = timed.replayed_ns;
  }
  state.counters["replayed_ms"] = static_cast<double>(replayed_ns) * 1e-6;
  state.counters["keys"] = static_cast<double>(saved->keys.size());
  state.counters["images"] = static_cast<double>(saved->images.size());
  state.counters["tones"] = static_cast<double>(saved->timeline.size());
  // Where the play had got to: the route wins every lap (88,500 points) without a lost life.
  state.counters["score"] = static_cast<double>(saved->base->state.score);
  state.counters["lives"] = static_cast<double>(saved->base->state.lives);
}
BENCHMARK(restoreAfter)
    ->Name("RestoreAfterMinutes")
    ->Arg(10)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One step of a held rewind: a quarter of a second back (4 x real time at 60 steps a second
// would be 67 ms a step; a quarter second is the longer replay).
void rewindStep(benchmark::State& state) {
  const auto saved = stateAfter(60 * kMinute_ns);
  int64_t replayed_ns = 0;
  for (auto _ : state) {
    const Timed timed = restoreOnce(saved, state.range(0) * 1'000'000);
    state.SetIterationTime(timed.rewind_s);
    replayed_ns = timed.replayed_ns;
  }
  state.counters["replayed_ms"] = static_cast<double>(replayed_ns) * 1e-6;
}
BENCHMARK(rewindStep)
    ->Name("RewindStepMs")
    ->Arg(67)
    ->Arg(250)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Ten minutes of the route, headless: without a session (0), with a session keeping only the keys
// (1: a recording), and with its images a second apart (2: save states and rewind).
void tenMinutesOfPlay(benchmark::State& state) {
  const bool withSession = state.range(0) >= 1;
  double game_s = 0, wall_s = 0;
  for (auto _ : state) {
    pc::Pc pc;
    Game game(pc);
    RoutePlayer player(game);
    std::unique_ptr<session::Session> session;
    player.at = [&] {
      if (pc.clock.now_ns() >= 10 * kMinute_ns) throw pc::RunStopped{};
    };
    const Clock::time_point started = Clock::now();
    try {
      if (withSession) {
        session::SessionOptions options;
        options.keepImages = state.range(0) == 2;
        session = std::make_unique<session::Session>(game, options);
        session->setListener(&player);
        session->run();
      } else {
        pc.clock.setListener(&player);
        game.modules = gameModules();
        runScenes(game);
      }
    } catch (const pc::RunStopped&) {
    }
    pc.clock.setListener(nullptr);
    wall_s += std::chrono::duration<double>(Clock::now() - started).count();
    game_s += pc.clock.now_s();
    if (session) state.counters["images"] = static_cast<double>(session->images().size());
  }
  state.counters["x_real_time"] = game_s / wall_s;
}
BENCHMARK(tenMinutesOfPlay)
    ->Name("TenMinutesOfPlay/session")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexar

BENCHMARK_MAIN();
