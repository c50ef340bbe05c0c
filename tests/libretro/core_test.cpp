// The libretro core in a frontend of the tests' own (frontend.h): its pictures are the headless
// runner's goldens, its sound is the headless WAV of the same keys, a state restored plays on to
// the same state as the straight run, options change what they say, what is broken is refused
// with a line in the log, and an unloaded core leaves no thread behind (the build's
// AddressSanitizer finds what it leaks).
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "port/display/palette.h"
#include "tests/kit/png_rgb.h"
#include "tests/kit/temp_folder.h"
#include "tests/libretro/frontend.h"

namespace vexar::testing {
namespace {

const std::string kCore = VEXAR_LIBRETRO_CORE;
const std::filesystem::path kGoldens = std::filesystem::path(VEXAR_SOURCE_DIR) / "tests/e2e/golden";
constexpr int kFramesPerSecond = 60;
constexpr int kSamplesPerFrame = 800;

// A golden PNG as 0xRRGGBB pixels.
std::vector<uint32_t> readPng(const std::filesystem::path& file) {
  return readPngRgb(file).pixels();
}

// The samples of a 16-bit mono WAV file the headless runner wrote.
std::vector<int16_t> readWav(const std::filesystem::path& file) {
  const std::string bytes = readText(file);
  std::vector<int16_t> samples;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                           static_cast<uint8_t>(bytes[at + 1]) << 8));
  }
  return samples;
}

// Runs a script through the real binary headless.
int runHeadless(const std::filesystem::path& script, const std::string& flags) {
  const std::string command = std::string("'") + VEXAR_BINARY + "' --headless --script '" +
                              script.string() + "' " + flags + " >/dev/null";
  return std::system(command.c_str());
}

// Plays frames until the picture is `wanted`, at most `within` frames: the frame it came at.
std::optional<int> runUntilPicture(LibretroFrontend& frontend, const std::vector<uint32_t>& wanted,
                                   int within) {
  for (int i = 0; i < within; ++i) {
    frontend.run();
    if (frontend.picture() == wanted) return frontend.frames();
  }
  return std::nullopt;
}

int threads() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// A state's bytes but its tag, which only the process that made it can check: equal states.
std::vector<uint8_t> withoutTag(std::vector<uint8_t> state) {
  constexpr std::size_t kTagAt = 20, kTagSize = 8;
  if (state.size() >= kTagAt + kTagSize) {
    std::fill(state.begin() + kTagAt, state.begin() + kTagAt + kTagSize, uint8_t{0});
  }
  return state;
}

class Core : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frontend.ready()) << frontend.error();
    ASSERT_TRUE(frontend.load());
  }
  LibretroFrontend frontend{kCore};
};

TEST_F(Core, DescribesItselfAsAGameWithoutContentIn4To3) {
  retro_system_info info{};
  frontend.api().get_system_info(&info);
  EXPECT_STREQ(info.library_name, "VEXAR");
  EXPECT_EQ(info.valid_extensions, nullptr);
  retro_system_av_info av{};
  frontend.api().get_system_av_info(&av);
  EXPECT_EQ(av.geometry.base_width, 320u);
  EXPECT_EQ(av.geometry.base_height, 200u);
  EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0F / 3.0F);
  EXPECT_EQ(av.timing.fps, 60.0);
  EXPECT_EQ(av.timing.sample_rate, 48'000.0);
  const std::map<std::string, std::string> defaults = {{"vexar_palette", "cga1"},
                                                       {"vexar_voice", "clean"},
                                                       {"vexar_cursor_walk", "enabled"},
                                                       {"vexar_stick_dead_zone", "25"}};
  EXPECT_EQ(frontend.offeredOptions(), defaults);
}

// The credits screen once its tune has played, then Start (Enter) for the menu and P for play:
// the first picture of sector 1. A picture that did not change is handed over as a repeat.
TEST_F(Core, ShowsTheCreditsAndSectorOneAsTheHeadlessGoldens) {
  const std::vector<uint32_t> credits = readPng(kGoldens / "credits_screen/credits.png");
  const std::vector<uint32_t> sector1 = readPng(kGoldens / "sector1_start/start.png");
  ASSERT_FALSE(credits.empty());
  ASSERT_FALSE(sector1.empty());
  const std::optional<int> creditsAt = runUntilPicture(frontend, credits, 12 * kFramesPerSecond);
  ASSERT_TRUE(creditsAt) << "no frame showed the credits screen";
  EXPECT_GT(*creditsAt, 8 * kFramesPerSecond) << "the prompt shows only after the title tune";
  EXPECT_GT(frontend.duplicatedFrames(), 0);

  frontend.hold(RETRO_DEVICE_ID_JOYPAD_START);
  frontend.run();
  frontend.hold(RETRO_DEVICE_ID_JOYPAD_START, false);
  frontend.run(2 * kFramesPerSecond);
  EXPECT_NE(frontend.picture(), credits) << "Start did not leave the credits";
  frontend.press(RETROK_UNKNOWN, 'p');
  EXPECT_TRUE(runUntilPicture(frontend, sector1, 10 * kFramesPerSecond))
      << "no frame showed sector 1 as it starts";
}

// The state hash a state holds (state_bytes.h: after the 28 bytes of its header come the
// checkpoint, the game time, the frame and the scene, then the hash), as a script writes it.
std::string stateHashText(const std::vector<uint8_t>& state) {
  constexpr std::size_t kHashAt = 28 + 8 + 8 + 8 + 4;
  uint64_t hash = 0;
  for (std::size_t i = 8; i-- > 0;) hash = hash << 8 | state.at(kHashAt + i);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// What the core played is the headless WAV of the same keys: the Enter on the credits at 10 s
// exactly (the end of frame 600), in the clean voice and in the speaker's; and the game stands
// where the headless run stands at 12 s (its state hash), as the end of frame 720 leaves it.
TEST(CoreSound, IsTheHeadlessWavOfTheSameKeys) {
  TempFolder folder;
  for (const std::string voice : {"clean", "speaker"}) {
    SCOPED_TRACE(voice);
    LibretroFrontend player(kCore);
    ASSERT_TRUE(player.ready()) << player.error();
    player.setOption("vexar_voice", voice);
    ASSERT_TRUE(player.load());
    player.run(10 * kFramesPerSecond);
    player.press(RETROK_RETURN, '\r');
    player.run(2 * kFramesPerSecond);
    const std::string hash = stateHashText(player.serialize());
    writeText(folder / "enter.vxs",
              "until time >= 10\nkey ENTER\nuntil time >= 12\nexpect hash = " + hash + "\n");
    const std::filesystem::path wav = folder / (voice + ".wav");
    ASSERT_EQ(
        runHeadless(folder / "enter.vxs", "--voice " + voice + " --wav '" + wav.string() + "'"), 0)
        << "the headless run is elsewhere at 12 s than the core's (hash " << hash << ")";
    const std::vector<int16_t> headless = readWav(wav);
    // The sound comes a frame after its picture: 719 frames of it.
    const std::vector<int16_t>& core = player.sound();
    ASSERT_EQ(core.size(), std::size_t{(12 * kFramesPerSecond - 1) * kSamplesPerFrame});
    ASSERT_GE(headless.size(), core.size());
    std::size_t differ = 0;
    while (differ < core.size() && core[differ] == headless[differ]) ++differ;
    EXPECT_EQ(differ, core.size())
        << "the first sample that differs is at " << static_cast<double>(differ) / 48'000 << " s";
  }
}

// A run with pad and keyboard: Start on the credits, P to play, the pad's right held (its
// repeats running across the state) and A to jump. The frame at which each happens is the plan.
void playPlan(LibretroFrontend& frontend, int from, int until) {
  for (int frame = from; frame < until; ++frame) {
    frontend.hold(RETRO_DEVICE_ID_JOYPAD_START, frame == 560);
    if (frame == 660) frontend.press(RETROK_UNKNOWN, 'p');
    frontend.hold(RETRO_DEVICE_ID_JOYPAD_RIGHT, frame >= 900 && frame < 1000);
    frontend.hold(RETRO_DEVICE_ID_JOYPAD_B, frame >= 1030 && frame < 1034);
    frontend.run();
  }
}

enum class Restore { InTheSameCore, InAFreshCore, AsAStateFromElsewhere };

class RestoredState : public ::testing::TestWithParam<Restore> {};

TEST_P(RestoredState, PlaysOnToTheStraightRunsState) {
  constexpr int kSaveAt = 960, kEnd = 1100;
  LibretroFrontend straight(kCore);
  ASSERT_TRUE(straight.ready()) << straight.error();
  ASSERT_TRUE(straight.load());
  playPlan(straight, 0, kSaveAt);
  std::vector<uint8_t> saved = straight.serialize();
  ASSERT_FALSE(saved.empty());
  const std::size_t soundAtSave = straight.sound().size();
  playPlan(straight, kSaveAt, kEnd);
  const std::vector<uint8_t> straightEnd = straight.serialize();
  const std::vector<uint32_t> straightPicture = straight.picture();
  const std::vector<int16_t> straightSoundAfter(
      straight.sound().begin() + static_cast<std::ptrdiff_t>(soundAtSave), straight.sound().end());

  switch (GetParam()) {
    case Restore::InTheSameCore:
      playPlan(straight, kEnd, kEnd + 200);  // and on, past the state
      break;
    case Restore::InAFreshCore:
      straight.unload();
      ASSERT_TRUE(straight.load());
      break;
    case Restore::AsAStateFromElsewhere:
      saved[20] ^= 0x5A;  // the tag of the process that made it: this one cannot vouch for it
      break;
  }
  ASSERT_TRUE(straight.unserialize(saved));
  const std::size_t soundAtRestore = straight.sound().size();
  playPlan(straight, kSaveAt, kEnd);
  EXPECT_EQ(withoutTag(straight.serialize()), withoutTag(straightEnd))
      << "the restored run ended elsewhere";
  EXPECT_EQ(straight.picture(), straightPicture);
  const std::vector<int16_t> soundAfter(
      straight.sound().begin() + static_cast<std::ptrdiff_t>(soundAtRestore),
      straight.sound().end());
  // The same tones at the same times: the wave, started again from the timeline, may round an
  // edge's sample the other way.
  ASSERT_EQ(soundAfter.size(), straightSoundAfter.size());
  int mostApart = 0;
  for (std::size_t i = 0; i < soundAfter.size(); ++i) {
    mostApart = std::max(mostApart, std::abs(soundAfter[i] - straightSoundAfter[i]));
  }
  EXPECT_LE(mostApart, 1);
  EXPECT_NE(straightSoundAfter, std::vector<int16_t>(straightSoundAfter.size(), 0))
      << "the stretch played no sound to compare";
}

INSTANTIATE_TEST_SUITE_P(Core, RestoredState,
                         ::testing::Values(Restore::InTheSameCore, Restore::InAFreshCore,
                                           Restore::AsAStateFromElsewhere),
                         [](const ::testing::TestParamInfo<Restore>& param) {
                           switch (param.param) {
                             case Restore::InTheSameCore:
                               return std::string("InTheSameCore");
                             case Restore::InAFreshCore:
                               return std::string("InAFreshCore");
                             case Restore::AsAStateFromElsewhere:
                               break;
                           }
                           return std::string("AsAStateFromElsewhere");
                         });

TEST_F(Core, RefusesBrokenStatesAndOptionsWithALogLine) {
  frontend.run(kFramesPerSecond);
  const std::vector<uint8_t> good = frontend.serialize();
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
  };
  const Case cases[] = {
      {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 40); }},
      {"not a state of this core",
       [&] {
         std::vector<uint8_t> other = good;
         other[0] = 'X';
         return other;
       }},
      {"damaged",
       [&] {
         std::vector<uint8_t> damaged = good;
         damaged[40] ^= 1;
         return damaged;
       }},
      {"zeros", [&] { return std::vector<uint8_t>(good.size(), 0); }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const std::size_t lines = frontend.log().size();
    EXPECT_FALSE(frontend.unserialize(each.bytes()));
    ASSERT_GT(frontend.log().size(), lines);
    EXPECT_NE(frontend.log().back().find("not loaded"), std::string::npos) << frontend.log().back();
  }
  // The game plays on as it was.
  frontend.run();
  EXPECT_TRUE(frontend.unserialize(good));

  const std::vector<uint32_t> before = (frontend.run(), frontend.picture());
  frontend.setOption("vexar_palette", "purple");
  frontend.run();
  EXPECT_NE(frontend.log().back().find("vexar_palette: unknown value \"purple\""),
            std::string::npos)
      << frontend.log().back();
  EXPECT_EQ(frontend.picture(), before);

  // A frontend without a video callback is told so, once, and the game runs on.
  frontend.withoutVideo(true);
  frontend.run(3);
  frontend.withoutVideo(false);
  frontend.run();
  int told = 0;
  for (const std::string& line : frontend.log())
    told += line.find("no video callback") != std::string::npos;
  EXPECT_EQ(told, 1);
}

TEST_F(Core, PaletteOptionRepaintsAtTheNextFrame) {
  const std::vector<uint32_t> credits = readPng(kGoldens / "credits_screen/credits.png");
  ASSERT_TRUE(runUntilPicture(frontend, credits, 12 * kFramesPerSecond));
  const port::PaletteRgb cga1 = *port::findPalette("cga1");
  const port::PaletteRgb amber = *port::findPalette("amber");
  frontend.setOption("vexar_palette", "amber");
  frontend.run();
  std::vector<uint32_t> inAmber = credits;
  for (uint32_t& pixel : inAmber) {
    for (int colour = 0; colour < 4; ++colour) {
      if (pixel == cga1[colour]) {
        pixel = amber[colour];
        break;
      }
    }
  }
  EXPECT_EQ(frontend.picture(), inAmber);
  frontend.setOption("vexar_palette", "cga1");
  frontend.run();
  EXPECT_EQ(frontend.picture(), credits);
}

TEST(CoreLifetime, UnloadAndASecondLoadLeaveNoThread) {
  const int before = threads();
  {
    LibretroFrontend frontend(kCore);
    ASSERT_TRUE(frontend.ready()) << frontend.error();
    ASSERT_TRUE(frontend.load());
    EXPECT_EQ(threads(), before + 1) << "the game's thread";
    frontend.run(kFramesPerSecond);
    frontend.unload();
    EXPECT_EQ(threads(), before);
    ASSERT_TRUE(frontend.load());
    frontend.run(kFramesPerSecond);
    frontend.api().reset();
    frontend.run(kFramesPerSecond);
    EXPECT_EQ(threads(), before + 1);
    // retro_deinit with the game still loaded ends it too.
  }
  EXPECT_EQ(threads(), before);
}

// A held key comes from RetroArch as a key-down every frame or so: the PC's typematic repeats
// it, in game time, and the frontend's own repeats type nothing.
TEST(CoreKeyboard, TheFrontendsOwnRepeatsTypeNothing) {
  std::vector<uint8_t> ends[2];
  for (const bool frontendRepeats : {false, true}) {
    LibretroFrontend frontend(kCore);
    ASSERT_TRUE(frontend.ready()) << frontend.error();
    ASSERT_TRUE(frontend.load());
    frontend.run(9 * kFramesPerSecond);
    frontend.press(RETROK_RETURN, '\r');
    frontend.run(2 * kFramesPerSecond);
    frontend.keyDown(RETROK_DOWN);
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
      if (frontendRepeats && frame % 3 == 2) frontend.keyDown(RETROK_DOWN);
      frontend.run();
    }
    frontend.keyUp(RETROK_DOWN);
    frontend.run(kFramesPerSecond);
    ends[frontendRepeats ? 1 : 0] = withoutTag(frontend.serialize());
  }
  EXPECT_EQ(ends[1], ends[0]);
}

TEST_F(Core, EscInTheMenuAsksTheFrontendToShutDown) {
  frontend.run(9 * kFramesPerSecond);
  frontend.press(RETROK_RETURN, '\r');
  frontend.run(3 * kFramesPerSecond);
  frontend.press(RETROK_ESCAPE, 27);
  frontend.run(5 * kFramesPerSecond);
  EXPECT_TRUE(frontend.shutdownAsked());
  EXPECT_TRUE(frontend.serialize().empty()) << "no state of a game that has ended";
}

}  // namespace
}  // namespace vexar::testing
