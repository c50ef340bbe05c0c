// The title tune as the speaker plays it, counted by hand from the tune strings under the music
// language's rules: a note lasts 1/L of a whole note, a whole note 240 / 130 s at tempo 130; N0
// is a rest of the current length; lengths and octaves carry on from string to string.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/frontend/frontend.h"
#include "game/images/tables.h"
#include "game/pc/keyboard.h"
#include "game/pc/pc.h"
#include "game/pc/speaker.h"

namespace vexar {
namespace {

TEST(TitleTune, PlaysItsNotesAtTempo130AndLeavesTheMusicStateForTheEnding) {
  pc::Pc pc;
  const int64_t start_ns = pc.clock.now_ns();
  for (std::string_view music : titleTune) pc.speaker.playTune(music);
  const auto& timeline = pc.speaker.timeline();

  // Notes (rests sound nothing) per string: 11, 11, 8, 9 and 8.
  ASSERT_EQ(timeline.size(), 47u);

  // The lengths: 7 sixteenths and 4 twelfths; 6 and 6; 3 and 6; 3 sixteenths, 2 twenty-fourths
  // and 5 twelfths; 5 twelfths, a tenth, 2 sixteenths, a twenty-fourth and 3 eighths. In all
  // 4.0792 whole notes, 7.531 s.
  const double wholeNotes = (7.0 / 16 + 4.0 / 12) + (6.0 / 12 + 6.0 / 16) + (3.0 / 16 + 6.0 / 12) +
                            (3.0 / 16 + 2.0 / 24 + 5.0 / 12) +
                            (5.0 / 12 + 1.0 / 10 + 2.0 / 16 + 1.0 / 24 + 3.0 / 8);
  const double expected_s = wholeNotes * 240.0 / 130.0;
  EXPECT_NEAR(expected_s, 7.531, 0.001);
  // The tune ends with a note, whose silent eighth is the only part not on the timeline.
  const double lastNote_s = 240.0 / 130.0 / 12;
  const double sounded_s =
      static_cast<double>(timeline.back().end_ns - timeline.front().start_ns) * 1e-9;
  EXPECT_NEAR(sounded_s, expected_s - lastNote_s / 8, 0.02);
  // playTune returns as the last note ends, so the screen goes on right after the tune.
  EXPECT_NEAR(static_cast<double>(pc.clock.now_ns() - start_ns) * 1e-9, expected_s - lastNote_s / 8,
              0.05);

  // A note sounds for 7/8 of its length: the first, a sixteenth.
  EXPECT_NEAR(static_cast<double>(timeline.front().end_ns - timeline.front().start_ns) * 1e-9,
              240.0 / 130.0 / 16 * 7 / 8, 0.002);

  // First D in octave 4, 74.25 x 16 Hz; last G in octave 0, 99 Hz; both as the speaker sounds
  // them.
  EXPECT_DOUBLE_EQ(timeline.front().frequency_hz, pc::Speaker::speakerFrequency(1188.0));
  EXPECT_DOUBLE_EQ(timeline.back().frequency_hz, pc::Speaker::speakerFrequency(99.0));

  EXPECT_EQ(pc.speaker.tempo(), 130);
  EXPECT_EQ(pc.speaker.octave(), 0);
  EXPECT_EQ(pc.speaker.noteLength(), 12);
}

// The title tune and the Enter click are the credits screen's own sounds: they do not ask the
// sound setting. The screen is shown with sound effects off and on, Enter typed ahead, and both
// runs must look and sound the same: the 47 notes, then the 150 Hz click of 16 units.
TEST(TitleTune, CreditsScreenSoundsTheSameWithSoundEffectsOff) {
  struct Run {
    std::vector<pc::ToneSegment> timeline;
    pc::Screen::Pixels pixels{};
  };
  const auto showWithSound = [](int soundEffectsOn) {
    pc::Pc pc;
    Game game{pc};
    pc.screen.openScreen();
    std::copy(titleImageData.begin(), titleImageData.end(),
              game.images.logoImage.words().begin());
    game.state.soundEffectsOn = soundEffectsOn;
    pc.keyboard.press(pc::keys::kEnter);
    showCreditsScreen(game);
    return Run{pc.speaker.timeline(), pc.screen.pixels()};
  };

  const Run off = showWithSound(0);
  const Run on = showWithSound(1);
  ASSERT_EQ(off.timeline.size(), 48u);
  const pc::ToneSegment& click = off.timeline.back();
  EXPECT_DOUBLE_EQ(click.frequency_hz, pc::Speaker::speakerFrequency(150.0));
  EXPECT_EQ(click.end_ns - click.start_ns, pc::Speaker::toneDuration_ns(0.5));
  EXPECT_EQ(pc::Speaker::toneDuration_ns(0.5), std::llround(16 * 1e9 / 582.6));

  ASSERT_EQ(on.timeline.size(), off.timeline.size());
  for (std::size_t i = 0; i < on.timeline.size(); ++i) {
    EXPECT_EQ(on.timeline[i].start_ns, off.timeline[i].start_ns) << "tone " << i;
    EXPECT_EQ(on.timeline[i].end_ns, off.timeline[i].end_ns) << "tone " << i;
    EXPECT_EQ(on.timeline[i].frequency_hz, off.timeline[i].frequency_hz) << "tone " << i;
  }
  EXPECT_TRUE(on.pixels == off.pixels) << "the screen differs with sound effects off";
}

}  // namespace
}  // namespace vexar
