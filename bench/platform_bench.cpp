// How long the screen and speaker services take on the host, in wall time.
//
// The game itself is paced by the virtual clock, not by these figures; they matter because the
// headless runs and the window backend must keep far ahead of game time. Targets: a small block
// put or capture under 200 ns, a whole wipe under 200 us. No clock listener is set, so the
// checkpoints cost nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/pc/image_block.h"
#include "game/pc/pc.h"
#include "game/pc/screen.h"
#include "game/pc/wipes.h"

namespace vexar::pc {
namespace {

// An opened screen with something on it.
struct Bench {
  Pc pc;
  Bench() {
    pc.screen.openScreen();
    for (int y = 0; y < Screen::kHeight; y += 2) pc.screen.drawLine(0, y, 319, y, y % 4);
  }
};

void putSmallBlock(benchmark::State& state) {
  Bench bench;
  ImageBuffer block("bugImage", 201);
  bench.pc.screen.captureBlock(10, 10, 18, 18, block);
  const auto action = state.range(0) == 0 ? PutAction::Set : PutAction::Invert;
  for (auto _ : state) {
    bench.pc.screen.putBlock(100, 100, block, action);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(putSmallBlock)->ArgName("invert")->Arg(0)->Arg(1);

void captureSmallBlock(benchmark::State& state) {
  Bench bench;
  ImageBuffer block("heroBackground", 201);
  for (auto _ : state) {
    bench.pc.screen.captureBlock(100, 100, 108, 108, block);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(captureSmallBlock);

// The inside of a 61 x 51 ellipse (radius 30, default aspect), painted in two colours by turns
// so that every fill repaints the whole region.
void ellipseFloodFill(benchmark::State& state) {
  Bench bench;
  bench.pc.screen.clearScreen();
  bench.pc.screen.drawEllipse(195, 120, 30, kMagenta);
  int paint = kCyan;
  for (auto _ : state) {
    bench.pc.screen.floodFill(195, 120, paint, kMagenta);
    paint = paint == kCyan ? kWhite : kCyan;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ellipseFloodFill);

void drawEllipse(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    bench.pc.screen.drawEllipse(195, 120, 30, kMagenta);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(drawEllipse);

void wipe(benchmark::State& state) {
  Bench bench;
  const bool wholeScreen = state.range(0) == 1;
  for (auto _ : state) {
    if (wholeScreen) {
      wipeScreen(bench.pc.screen);
    } else {
      wipePlayArea(bench.pc.screen);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(wipe)->ArgName("wholeScreen")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void printTextRow(benchmark::State& state) {
  Bench bench;
  const std::string row(40, 'W');
  for (auto _ : state) {
    bench.pc.screen.locateText(12, 1);
    bench.pc.screen.printText(row, false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(printTextRow);

void drawLine(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    bench.pc.screen.drawLine(67, 100, 319, 100, kMagenta);  // a play-area row
    benchmark::ClobberMemory();
  }
}
BENCHMARK(drawLine);

// Queueing and playing a short tune (it returns when the tune has played in game time). The
// speaker keeps its timeline, so each iteration gets a fresh machine, made outside the timing.
void queueTune(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto pc = std::make_unique<Pc>();
    state.ResumeTiming();
    pc->speaker.playTune("t255 l64 c d e f g a b");
    benchmark::DoNotOptimize(pc->speaker.timeline().data());
    state.PauseTiming();
    pc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(queueTune)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexar::pc

BENCHMARK_MAIN();
