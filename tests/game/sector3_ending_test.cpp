// The deadly fall's tones, and the ending: its scene, the bug drops, the dance to the tune, the
// wipe and the next lap.
#include <sstream>

#include "game/frontend/frontend.h"
#include "game/whole_game.h"
#include "tests/kit/sector3_fixture.h"

namespace vexar::testing {
namespace {

using pc::kBlack;
using pc::kMagenta;
using pc::Speaker;

// The fall goes down in 2-pixel steps until the hero's top is at y 118, one tone of 600 - 2k Hz
// a step when sound effects are on, then the life is lost with its 300 Hz flash.
TEST_F(Sector3Test, FallOffAnEdgeEndsLevelWithTheBeam) {
  struct Case {
    int heroX, heroY, steps, firstHz, lives;
    Scene next;
    int soundEffectsOn = 1;
  };
  for (const Case c : {Case{102, 64, 27, 472, 2, Scene::RestartAfterLoss},
                       Case{281, 96, 11, 408, 0, Scene::GameOver},
                       Case{102, 64, 27, 472, 2, Scene::RestartAfterLoss, 0}}) {
    SCOPED_TRACE(::testing::Message() << "from y " << c.heroY << " sound " << c.soundEffectsOn);
    pc::Pc freshPc;
    Game fresh{freshPc};
    fresh.images = game.images;
    fresh.state.soundEffectsOn = c.soundEffectsOn;
    fresh.state.lives = c.lives;
    fresh.state.heroX = c.heroX;
    fresh.state.heroY = fresh.state.heroFloorY = c.heroY;
    freshPc.screen.openScreen();
    freshPc.screen.captureBlock(c.heroX, c.heroY, c.heroX + 8, c.heroY + 8,
                                fresh.images.heroBackground);
    freshPc.screen.putBlock(c.heroX, c.heroY, game.images.heroRightImage, pc::PutAction::Set);

    EXPECT_EQ(sector3::fallOffEdge(fresh), c.next);
    EXPECT_EQ(fresh.state.heroX, c.heroX);
    EXPECT_EQ(fresh.state.heroY, 118);
    EXPECT_EQ(picture(freshPc.screen, c.heroX, 118, 8, 9), kHeroRight);
    EXPECT_EQ(countColour(freshPc.screen, c.heroX, c.heroY, c.heroX + 8, 117, pc::kCyan), 0);

    std::vector<double> heard;
    for (const auto& segment : freshPc.speaker.timeline()) heard.push_back(segment.frequency_hz);
    if (c.soundEffectsOn == 0) {
      EXPECT_TRUE(heard.empty());
      continue;
    }
    std::vector<double> expected;
    for (int step = 0; step < c.steps; ++step) {
      expected.push_back(Speaker::speakerFrequency(c.firstHz - 4 * step));
    }
    for (int flash = 0; flash < 50; ++flash) expected.push_back(Speaker::speakerFrequency(300));
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(expected[static_cast<std::size_t>(c.steps - 1)], Speaker::speakerFrequency(368));
  }
}

// The ending tune is the title tune, note for note, without its tempo; its hops take the hero
// up to y 67 and back to 78.
TEST(EndingTune, IsTheTitleTuneWithoutItsTempoAndHopsBackToItsStart) {
  std::vector<std::string> titleTokens;
  for (const std::string_view music : titleTune) {
    std::istringstream words{std::string(music)};
    for (std::string word; words >> word;) titleTokens.push_back(word);
  }
  ASSERT_EQ(titleTokens.front(), "t130");
  titleTokens.erase(titleTokens.begin());
  std::vector<std::string> steps;
  int y = 78;
  int highest = y;
  int lowest = y;
  int hops = 0;
  for (const auto& step : sector3::endingTune) {
    steps.emplace_back(step.music);
    if (y == 78 && step.offset_px < 0) ++hops;
    y += step.offset_px;
    highest = std::min(highest, y);
    lowest = std::max(lowest, y);
  }
  EXPECT_EQ(steps, titleTokens);
  EXPECT_EQ(y, 78);
  EXPECT_EQ(highest, 67);
  EXPECT_EQ(lowest, 78);
  EXPECT_EQ(hops, 6);
}

struct Ending : Sector3Test {
  Ending() {
    state.sector = Sector::ControlCentre;
    state.heroX = 261;
    state.score = 123400;
    state.lives = 1;
  }
};

TEST_F(Ending, SceneShowsThePromptTheBugsTheHeroAndTheTitleStack) {
  sector3::drawEndingScene(game);
  EXPECT_EQ(picture(screen, 96, 81, 6, 7),
            (Picture{"#####.", "#####.", "....#.", "#####.", "....#.", "....#.", "#####."}));
  for (const int x : {70, 80, 90}) EXPECT_EQ(picture(screen, x, 72, 9, 9), kBug) << x;
  EXPECT_EQ(picture(screen, 180, 78, 8, 9), kHeroRight);
  // The stack: each later title covers the earlier one from 6 rows further down.
  EXPECT_EQ(screen.pixel(130, 120), kMagenta);
  EXPECT_EQ(screen.pixel(130, 126), pc::kCyan);
  EXPECT_EQ(screen.pixel(130, 132), pc::kWhite);
  EXPECT_EQ(screen.pixel(131, 121), kBlack);
  // "A>", "II" and "COMING SOON!" in white text cells.
  EXPECT_GT(countColour(screen, 152, 80, 167, 87, pc::kWhite), 10);
  EXPECT_GT(countColour(screen, 288, 144, 303, 151, pc::kWhite), 10);
  EXPECT_GT(countColour(screen, 192, 176, 287, 183, pc::kWhite), 60);
  EXPECT_EQ(picture(game.images.heroSnapshot), Picture(9, "........"));  // the eraser
}

// With sound off the whole ending runs silently: the bugs walk off and fall without a trace,
// the hero dances all 103 steps between y 67 and 78 and ends at 78, then the play area is
// wiped and the next lap begins in sector 1 with the score and lives kept.
TEST_F(Ending, RunsSilentlyWithSoundOffAndLeadsToTheNextLap) {
  std::vector<int> danceYs;
  Picture ledgeBeforeDance;
  watch([&] {
    if (state.heroX != 180) return;
    if (ledgeBeforeDance.empty()) ledgeBeforeDance = picture(screen, 67, 72, 60, 128);
    if (danceYs.empty() || danceYs.back() != state.heroY) danceYs.push_back(state.heroY);
  });
  EXPECT_EQ(playEnding(game), Scene::SetUpSector1);
  EXPECT_TRUE(pc.speaker.timeline().empty());
  EXPECT_EQ(state.heroY, 78);
  EXPECT_EQ(*std::min_element(danceYs.begin(), danceYs.end()), 67);
  EXPECT_EQ(*std::max_element(danceYs.begin(), danceYs.end()), 78);
  // No bug is left on or below the prompt's ledge once the three have dropped.
  int bugPixels = 0;
  for (const auto& row : ledgeBeforeDance) {
    bugPixels += static_cast<int>(std::count(row.begin(), row.end(), 'm'));
  }
  EXPECT_EQ(bugPixels, 0);
  EXPECT_EQ(countColour(screen, 67, 43, 319, 199, kBlack), 253 * 157);  // wiped
  EXPECT_EQ(state.score, 123400);
  EXPECT_EQ(state.lives, 1);
}

// With sound on each bug falls with 119 tones from 356 Hz down to 120 Hz, and then the dance
// plays the title tune's notes in order at its tempo 130.
TEST_F(Ending, PlaysTheBugsFallsAndTheTitleTunesNotesWithSoundOn) {
  state.soundEffectsOn = 1;
  pc.speaker.playTune("t130 o0 l12");  // as the title tune leaves the player
  playEnding(game);

  pc::Pc reference;
  for (const std::string_view music : titleTune) reference.speaker.playTune(music);
  std::vector<double> expected;
  for (int fall = 0; fall < 3; ++fall) {
    for (int y = 72; y <= 190; ++y) expected.push_back(Speaker::speakerFrequency(500 - 2 * y));
  }
  for (const auto& note : reference.speaker.timeline()) expected.push_back(note.frequency_hz);
  EXPECT_EQ(toneFrequencies(), expected);

  // The tune's first note, a sixteenth D of octave 4, sounds 7/8 of 240 / 130 / 16 s.
  const auto& firstNote = pc.speaker.timeline()[3 * 119];
  EXPECT_NEAR(static_cast<double>(firstNote.end_ns - firstNote.start_ns) * 1e-9,
              7.0 / 8.0 * 240.0 / 130.0 / 16.0, 0.001);
  EXPECT_EQ(pc.speaker.timeline().back().frequency_hz, Speaker::speakerFrequency(99.0));
}

}  // namespace
}  // namespace vexar::testing
