// The title tune as the speaker plays it, counted by hand from the tune strings under the music
// language's rules: a note lasts 1/L of a whole note, a whole note 240 / 130 s at tempo 130; N0
// is a rest of the current length; lengths and octaves carry on from string to string.
#include <gtest/gtest.h>

#include <cmath>

#include "game/frontend/frontend.h"
#include "game/platform/machine.h"
#include "game/platform/speaker.h"

namespace vexar {
namespace {

TEST(TitleTune, PlaysItsNotesAtTempo130AndLeavesTheMusicStateForTheEnding) {
  platform::Machine pc;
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
  EXPECT_DOUBLE_EQ(timeline.front().frequency_hz, platform::Speaker::speakerFrequency(1188.0));
  EXPECT_DOUBLE_EQ(timeline.back().frequency_hz, platform::Speaker::speakerFrequency(99.0));

  EXPECT_EQ(pc.speaker.tempo(), 130);
  EXPECT_EQ(pc.speaker.octave(), 0);
  EXPECT_EQ(pc.speaker.noteLength(), 12);
}

}  // namespace
}  // namespace vexar
