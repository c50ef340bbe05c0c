// What the libretro core costs its frontend: a frame of the credits, of the options menu and of
// sector 1 with the hero walking (CPU of the whole process: the game's thread and the
// frontend's), loading and unloading the core, and its save states: a serialize, a restore of a
// state it made (run-ahead, rewind) and one from elsewhere (a file: replayed in a game of its own
// first, then restored from the start of the run), after a minute of play.
//
//   vexar_libretro_bench [Google Benchmark flags]
//
// The core is the build's vexar_libretro.so, driven by the tests' frontend
// (tests/libretro/frontend.h).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/libretro/frontend.h"

namespace vexar::testing {
namespace {

constexpr int kSecond = 60;  // frames

std::unique_ptr<LibretroFrontend> loaded() {
  auto frontend = std::make_unique<LibretroFrontend>(VEXAR_LIBRETRO_CORE);
  if (!frontend->ready() || !frontend->load()) return nullptr;
  return frontend;
}

// To the menu (Enter once the credits' tune has played), then P: sector 1.
void toSectorOne(LibretroFrontend& frontend) {
  frontend.run(9 * kSecond);
  frontend.press(RETROK_RETURN, '\r');
  frontend.run(2 * kSecond);
  frontend.press(RETROK_UNKNOWN, 'p');
  frontend.run(5 * kSecond);
}

void frames(benchmark::State& state, const std::function<void(LibretroFrontend&)>& setUp) {
  std::unique_ptr<LibretroFrontend> frontend = loaded();
  if (!frontend) return state.SkipWithError("the core did not load");
  setUp(*frontend);
  for (auto _ : state) frontend->run();
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameCredits(benchmark::State& state) {
  frames(state, [](LibretroFrontend& frontend) { frontend.run(10 * kSecond); });
}
BENCHMARK(BM_FrameCredits)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

void BM_FrameMenu(benchmark::State& state) {
  frames(state, [](LibretroFrontend& frontend) {
    frontend.run(9 * kSecond);
    frontend.press(RETROK_RETURN, '\r');
    frontend.run(2 * kSecond);
  });
}
BENCHMARK(BM_FrameMenu)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

// Walking right, sound effects on: the hero walks into the first gap and the sector starts
// again, lap after lap.
void BM_FrameSectorOneWalking(benchmark::State& state) {
  frames(state, [](LibretroFrontend& frontend) {
    toSectorOne(frontend);
    frontend.hold(RETRO_DEVICE_ID_JOYPAD_RIGHT);
  });
}
BENCHMARK(BM_FrameSectorOneWalking)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

void BM_LoadAndUnload(benchmark::State& state) {
  LibretroFrontend frontend(VEXAR_LIBRETRO_CORE);
  if (!frontend.ready()) return state.SkipWithError("the core did not load");
  for (auto _ : state) {
    frontend.load();
    frontend.run();
    frontend.unload();
  }
}
BENCHMARK(BM_LoadAndUnload)->MeasureProcessCPUTime()->UseRealTime();

// After a minute: 16 s to sector 1, then 44 s walking.
std::unique_ptr<LibretroFrontend> aMinuteIn() {
  std::unique_ptr<LibretroFrontend> frontend = loaded();
  if (!frontend) return nullptr;
  toSectorOne(*frontend);
  frontend->hold(RETRO_DEVICE_ID_JOYPAD_RIGHT);
  frontend->run(44 * kSecond);
  return frontend;
}

void BM_Serialize(benchmark::State& state) {
  std::unique_ptr<LibretroFrontend> frontend = aMinuteIn();
  if (!frontend) return state.SkipWithError("the core did not load");
  std::vector<uint8_t> bytes(frontend->api().serialize_size());
  for (auto _ : state) frontend->api().serialize(bytes.data(), bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  // What the state holds of its 512 KiB: its payload's length, after the magic.
  const uint32_t payload = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | uint32_t{bytes[11]} << 24;
  state.counters["payload_bytes"] = payload;
}
BENCHMARK(BM_Serialize)->MeasureProcessCPUTime()->UseRealTime();

// The state of the frame before, as run-ahead restores it every frame.
void BM_RestoreMadeHere(benchmark::State& state) {
  std::unique_ptr<LibretroFrontend> frontend = aMinuteIn();
  if (!frontend) return state.SkipWithError("the core did not load");
  const std::vector<uint8_t> saved = frontend->serialize();
  frontend->run();
  for (auto _ : state) {
    if (!frontend->unserialize(saved)) return state.SkipWithError("refused");
  }
}
BENCHMARK(BM_RestoreMadeHere)->MeasureProcessCPUTime()->UseRealTime();

// The same state as a file from another run of the program: checked, then replayed from the
// start of the run.
void BM_RestoreFromElsewhere(benchmark::State& state) {
  std::unique_ptr<LibretroFrontend> frontend = aMinuteIn();
  if (!frontend) return state.SkipWithError("the core did not load");
  std::vector<uint8_t> saved = frontend->serialize();
  saved[20] ^= 0x5A;  // a tag this process did not make
  for (auto _ : state) {
    if (!frontend->unserialize(saved)) return state.SkipWithError("refused");
  }
}
BENCHMARK(BM_RestoreFromElsewhere)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace vexar::testing

BENCHMARK_MAIN();
