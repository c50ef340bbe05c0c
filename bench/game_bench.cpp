// What the game's own work costs on the host, in wall time and in CPU instructions: a sector-1
// play pass with the hero walking and the room-1 bug patrolling, the same pass standing, a pass
// with a whole jump, the two curtain wipes, and sector 3's globe and whole screen; and a whole
// scripted winning run, headless, inside this process (so without the cost of loading the
// program), as game seconds simulated per wall second.
//
// The game is paced by its virtual clock, not by these figures; they say how far ahead of game
// time the headless runs and the window backend can keep. No clock listener is set, so the
// checkpoints cost nothing beyond a test.
//
//   vexar_game_bench [Google Benchmark flags]   wall time of each operation
//   vexar_game_bench --count NAME N             runs NAME N times and nothing else timed, for
//                                               bench/instructions.sh (callgrind's Ir of N runs
//                                               less those of 0 runs, divided by N)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "game/pc/keyboard.h"
#include "game/pc/pc.h"
#include "game/pc/wipes.h"
#include "game/play/play.h"
#include "game/sector3/sector3.h"
#include "game/whole_game.h"

namespace vexar {
namespace {

// A game started as the program starts it (credits screen with Enter typed ahead, so the real
// pictures are built), then a new game in sector 1, set up and about to run its loop. Sound
// effects off, so the speaker's timeline does not grow over millions of passes.
struct Sector1Game {
  pc::Pc pc;
  Game game{pc};

  Sector1Game() {
    pc.keyboard.press(pc::keys::kEnter);
    if (startUp(game) != Scene::Menu || newGame(game) != Scene::SetUpSector1 ||
        setUpSector1(game) != Scene::Sector1Loop) {
      std::fprintf(stderr, "vexar_game_bench: the game did not reach sector 1\n");
      std::exit(1);
    }
    game.state.soundEffectsOn = 0;
  }

  // POWER stays full, so no pass draws a stripe or loses a life however long the bench runs.
  void keepPowerFull() {
    game.state.power = 5000;
    game.state.powerMark = 4800;
  }
};

// One pass of sector 1's loop, as sector1Loop runs it, in room 1.
void sector1Pass(Game& game) {
  playerFrame(game);
  if (game.state.room == 1) runRoom1(game);
}

// The hero walks to and fro over the floor left of the bottom gap (x 82-98); the bug patrols
// x 129-307 and never reaches him.
__attribute__((noinline)) void walkingPass(Sector1Game& g) {
  auto& s = g.game.state;
  if (s.heroX >= 98) {
    s.walkingRight = 0;
    s.walkingLeft = 1;
  } else if (s.heroX <= 82) {
    s.walkingLeft = 0;
    s.walkingRight = 1;
  }
  g.keepPowerFull();
  sector1Pass(g.game);
}

__attribute__((noinline)) void standingPass(Sector1Game& g) {
  g.keepPowerFull();
  sector1Pass(g.game);
}

// A pass whose key is SPACE: a whole jump on the spot at x 80, 17 steps each with the bug's step
// and the room's check.
__attribute__((noinline)) void jumpPass(Sector1Game& g) {
  g.keepPowerFull();
  g.pc.keyboard.press(pc::keys::kSpace);
  sector1Pass(g.game);
}

__attribute__((noinline)) void wipePlayArea(Sector1Game& g) { pc::wipePlayArea(g.pc.screen); }

__attribute__((noinline)) void wipeScreen(Sector1Game& g) { pc::wipeScreen(g.pc.screen); }

// The globe needs a black play area under it (its fill spreads to the magenta outline), so each
// run starts with a cleared screen; clearScreen alone is measured too.
__attribute__((noinline)) void clearScreen(Sector1Game& g) { g.pc.screen.clearScreen(); }

__attribute__((noinline)) void globe(Sector1Game& g) {
  g.pc.screen.clearScreen();
  sector3::drawGlobe(g.game);
}

// Everything sector 3's set-up draws: globe, beams, prompt, ledge, floor, platform, gaps,
// chambers, the hero, the bugs and the disk codes.
__attribute__((noinline)) void sector3Screen(Sector1Game& g) {
  g.pc.screen.clearScreen();
  sector3::drawSector(g.game);
}

using Operation = void (*)(Sector1Game&);
const std::map<std::string, Operation>& operations() {
  static const std::map<std::string, Operation> table = {
      {"walkingPass", walkingPass},
      {"standingPass", standingPass},
      {"jumpPass", jumpPass},
      {"wipePlayArea", wipePlayArea},
      {"wipeScreen", wipeScreen},
      {"clearScreen", clearScreen},
      {"globe", globe},
      {"sector3Screen", sector3Screen},
  };
  return table;
}

void runOperation(benchmark::State& state, Operation operation) {
  auto g = std::make_unique<Sector1Game>();
  for (auto _ : state) {
    operation(*g);
    benchmark::ClobberMemory();
  }
}

// The winning route through the three sectors and the ending, sound effects on, no WAV: the run
// bench/game_speed.sh times as a whole process. VEXAR_ROUTE_SCRIPT names another script.
std::string routeScript() {
  const char* chosen = std::getenv("VEXAR_ROUTE_SCRIPT");
  return chosen != nullptr ? chosen : VEXAR_SOURCE_DIR "/tests/e2e/route_slow_win.vxs";
}

// The game time a run reached, from the "game time:" line of its --stats.
double gameSecondsOf(const std::string& stats) {
  const std::string label = "game time:";
  const auto at = stats.find(label);
  return at == std::string::npos ? 0.0 : std::strtod(stats.c_str() + at + label.size(), nullptr);
}

void wholeGameRun(benchmark::State& state) {
  const std::string script = std::filesystem::absolute(routeScript()).string();
  // The screenshots a script takes land in a folder of the bench's own.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexar_game_bench";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  const std::vector<std::string_view> args = {"--headless", "--script", script, "--stats"};
  double game_s = 0.0;
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    if (app::runProgram(args, out, err) != 0) {
      state.SkipWithError(("the route failed: " + err.str()).c_str());
      break;
    }
    game_s += gameSecondsOf(out.str());
  }
  // Game seconds per wall second: how many times faster than real time.
  state.counters["x_real_time"] = benchmark::Counter(game_s, benchmark::Counter::kIsRate);
}

// On a shared machine the least of the repetitions is the figure least disturbed by others.
double least(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void registerBenchmarks() {
  benchmark::RegisterBenchmark("wholeGameRun", wholeGameRun)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();  // no least: it would show the slowest rate
  for (const auto& [name, operation] : operations()) {
    benchmark::RegisterBenchmark(name.c_str(), runOperation, operation)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", least);
  }
}

int count(const std::string& name, long runs) {
  const auto found = operations().find(name);
  if (found == operations().end() || runs < 0) {
    std::fprintf(stderr, "vexar_game_bench: --count NAME N, NAME one of:");
    for (const auto& entry : operations()) std::fprintf(stderr, " %s", entry.first.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  Sector1Game g;
  for (long run = 0; run < runs; ++run) found->second(g);
  std::printf("%s x %ld: game time %.3f s\n", name.c_str(), runs, g.pc.clock.now_s());
  return 0;
}

}  // namespace
}  // namespace vexar

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--count") {
    if (argc != 4) return vexar::count("", -1);
    return vexar::count(argv[2], std::strtol(argv[3], nullptr, 10));
  }
  vexar::registerBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
