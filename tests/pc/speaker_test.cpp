// The speaker: tone durations and frequencies, the 32-tone queue in game time, the tune player
// and its music state, stop.

#include "game/pc/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/pc/platform_error.h"

namespace vexar::pc {
namespace {

constexpr int64_t kSecond_ns = 1'000'000'000;
constexpr int64_t kFrame_ns = 16'666'667;  // 1/60 s

// The speaker's timer divides 1193182 Hz by a whole number: the frequency it really sounds.
double pcFrequency(double wanted_hz) {
  const auto divisor = static_cast<int64_t>(1'193'182.0 / wanted_hz);
  return 1'193'182.0 / static_cast<double>(divisor);
}

// A note of length 1/`length` at `tempo`: its whole time, in nanoseconds (unrounded).
double noteLength_ns(int tempo, double length) { return 240.0 / (tempo * length) * 1e9; }

int64_t lengthOf(const ToneSegment& segment) { return segment.end_ns - segment.start_ns; }

struct Bench {
  Clock clock;
  Speaker speaker{clock};
  int64_t toneCall_ns() const { return clock.costs().toneCall_ns; }
};

// Counts checkpoints, so a test can see that a wait goes through them.
struct CountingListener : ClockListener {
  int checkpoints = 0;
  void onCheckpoint() override { ++checkpoints; }
};

// --- Tones ---

TEST(SpeakerTone, DurationIsWholeUnitsOf1Over582_6Seconds) {
  struct Case {
    double ticks;
    int units;
  };
  // The four the game uses, a long one, and the floor of one unit.
  const Case cases[] = {{0.05, 2}, {0.1, 3}, {0.2, 6}, {0.5, 16}, {18.2, 582}, {0.001, 1}};
  for (const Case& c : cases) {
    Bench bench;
    bench.speaker.playTone(300, c.ticks);
    ASSERT_EQ(bench.speaker.timeline().size(), 1u);
    EXPECT_NEAR(static_cast<double>(lengthOf(bench.speaker.timeline()[0])), c.units * 1e9 / 582.6,
                1.0)
        << c.ticks << " ticks";
  }
}

TEST(SpeakerTone, SoundsTheSpeakersExactFrequency) {
  struct Case {
    double wanted_hz;
    double sounded_hz;
  };
  const Case cases[] = {
      {300, 1'193'182.0 / 3977},       // the transfer's flash tone
      {440, 1'193'182.0 / 2711},       // A of octave 2
      {50, 1'193'182.0 / 23863},       // the lowest the game plays
      {37, 1'193'182.0 / 32248},       // the lowest the speaker takes
      {32767, 1'193'182.0 / 36},       // the highest
      {1193.182, 1'193'182.0 / 1000},  // already exact: unchanged
  };
  for (const Case& c : cases) {
    Bench bench;
    bench.speaker.playTone(c.wanted_hz, 1);
    ASSERT_EQ(bench.speaker.timeline().size(), 1u);
    EXPECT_DOUBLE_EQ(bench.speaker.timeline()[0].frequency_hz, c.sounded_hz) << c.wanted_hz;
    EXPECT_DOUBLE_EQ(Speaker::speakerFrequency(c.wanted_hz), c.sounded_hz) << c.wanted_hz;
  }
}

TEST(SpeakerTone, ArgumentsOutsideTheRangesArePlatformErrors) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double frequency_hz;
    double ticks;
  };
  const Case cases[] = {{36.9, 1}, {32768, 1},   {0, 1},   {-300, 1}, {300, 0},
                        {300, -1}, {300, 65536}, {nan, 1}, {300, nan}};
  for (const Case& c : cases) {
    Bench bench;
    try {
      bench.speaker.playTone(c.frequency_hz, c.ticks);
      ADD_FAILURE() << "playTone(" << c.frequency_hz << ", " << c.ticks << ") was accepted";
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("playTone(", 0), 0u) << error.what();
    }
    EXPECT_TRUE(bench.speaker.timeline().empty());
  }
  Bench bench;  // the edges of the ranges are fine
  EXPECT_NO_THROW(bench.speaker.playTone(37, 65535));
  EXPECT_NO_THROW(bench.speaker.playTone(32767, 0.001));
}

TEST(SpeakerTone, ErrorNamesTheArguments) {
  Bench bench;
  try {
    bench.speaker.playTone(20, 3);
    FAIL() << "accepted";
  } catch (const PlatformError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("playTone(20, 3)"), std::string::npos) << what;
    EXPECT_NE(what.find("frequency"), std::string::npos) << what;
  }
}

// The player takes the first tone off the queue at once to sound it, so 32 more can wait
// behind it: 33 calls return at once, and the 34th waits until the player takes the oldest
// waiting one, which is when the first has ended.
TEST(SpeakerQueue, ThirtyTwoTonesWaitBehindTheSoundingOneAndTheNextWaitsForTheOldest) {
  Bench bench;
  const int64_t tone_ns = Speaker::toneDuration_ns(0.2);
  for (int i = 0; i < 33; ++i) bench.speaker.playTone(300, 0.2);
  // Nothing waited: each call only spent its own cost.
  EXPECT_EQ(bench.clock.now_ns(), 33 * bench.toneCall_ns());
  EXPECT_EQ(bench.speaker.queued(), 33u);
  EXPECT_EQ(bench.speaker.waiting(), 32u);

  // The tones follow one another from the first call on.
  const std::vector<ToneSegment>& timeline = bench.speaker.timeline();
  ASSERT_EQ(timeline.size(), 33u);
  const int64_t firstStart_ns = bench.toneCall_ns();
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    EXPECT_EQ(timeline[i].start_ns, firstStart_ns + static_cast<int64_t>(i) * tone_ns) << i;
  }

  CountingListener listener;
  bench.clock.setListener(&listener);
  bench.speaker.playTone(300, 0.2);
  EXPECT_EQ(bench.clock.now_ns(), firstStart_ns + tone_ns)
      << "waits until the second tone is taken, as the first ends";
  EXPECT_GT(listener.checkpoints, 1) << "the wait goes through checkpoints";
  EXPECT_EQ(bench.speaker.waiting(), 32u);
  EXPECT_EQ(timeline.back().start_ns, firstStart_ns + 33 * tone_ns);
  bench.clock.setListener(nullptr);
}

// A tone waits until the player takes it, when the one before it ends; the one sounding no
// longer waits, though it still counts as queued until it ends.
TEST(SpeakerQueue, WaitingCountsOnlyWhatHasNotStarted) {
  Bench bench;
  const int64_t tone_ns = Speaker::toneDuration_ns(1);
  EXPECT_EQ(bench.speaker.waiting(), 0u);
  bench.speaker.playTone(300, 1);
  EXPECT_EQ(bench.speaker.waiting(), 0u) << "the first tone sounds at once";
  bench.speaker.playTone(400, 1);
  bench.speaker.playTone(500, 1);
  EXPECT_EQ(bench.speaker.waiting(), 2u);
  bench.clock.waitUntil(bench.speaker.timeline()[0].start_ns + tone_ns);
  EXPECT_EQ(bench.speaker.queued(), 2u);
  EXPECT_EQ(bench.speaker.waiting(), 1u) << "the second has been taken";
}

TEST(SpeakerQueue, ATonePlayedAfterSilenceStartsWhenQueuedAndFinishedTonesLeaveTheQueue) {
  Bench bench;
  bench.speaker.playTone(300, 1);
  const int64_t tone_ns = Speaker::toneDuration_ns(1);
  EXPECT_EQ(bench.speaker.queued(), 1u);
  bench.clock.waitUntil(bench.speaker.timeline()[0].end_ns);
  EXPECT_EQ(bench.speaker.queued(), 0u) << "a tone counts until it ends, not after";
  bench.clock.spend(kSecond_ns);
  bench.speaker.playTone(400, 1);
  const ToneSegment& second = bench.speaker.timeline().back();
  EXPECT_EQ(second.start_ns, bench.clock.now_ns());
  EXPECT_EQ(lengthOf(second), tone_ns);
}

TEST(SpeakerStop, CutsTheSoundingToneAndDropsTheWaitingOnes) {
  Bench bench;
  for (int i = 0; i < 3; ++i) bench.speaker.playTone(300 + 100 * i, 18.2);
  const ToneSegment first = bench.speaker.timeline()[0];
  const int64_t cut_ns = first.start_ns + (first.end_ns - first.start_ns) / 3;
  bench.clock.waitUntil(cut_ns);
  bench.speaker.stop();
  ASSERT_EQ(bench.speaker.timeline().size(), 1u);
  EXPECT_EQ(bench.speaker.timeline()[0].start_ns, first.start_ns);
  EXPECT_EQ(bench.speaker.timeline()[0].end_ns, cut_ns);
  EXPECT_EQ(bench.speaker.queued(), 0u);

  // The speaker is free again: the next tone starts at once.
  bench.speaker.playTone(500, 1);
  EXPECT_EQ(bench.speaker.timeline().back().start_ns, cut_ns + bench.toneCall_ns());
}

TEST(SpeakerStop, InTheSilentPartOfANoteKeepsWhatHasSounded) {
  Bench bench;
  bench.speaker.playTune("l4 c d e");
  const std::vector<ToneSegment> before = bench.speaker.timeline();
  bench.clock.waitUntil(before.back().end_ns + 1);  // e has sounded; its silent eighth remains
  EXPECT_EQ(bench.speaker.queued(), 1u);
  bench.speaker.stop();
  EXPECT_EQ(bench.speaker.queued(), 0u);
  const std::vector<ToneSegment>& after = bench.speaker.timeline();
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].start_ns, before[i].start_ns) << i;
    EXPECT_EQ(after[i].end_ns, before[i].end_ns) << i;
  }
  bench.speaker.playTune("c");  // and the next note does not wait for the dropped silence
  EXPECT_EQ(bench.speaker.timeline().back().start_ns,
            before.back().end_ns + 1 + bench.toneCall_ns());
}

// --- Tunes ---

TEST(SpeakerTune, MusicStatePersistsBetweenCalls) {
  Bench bench;
  EXPECT_EQ(bench.speaker.tempo(), 120);
  EXPECT_EQ(bench.speaker.octave(), 4);
  EXPECT_EQ(bench.speaker.noteLength(), 4);
  bench.speaker.playTune("t130 o4 l16");
  EXPECT_TRUE(bench.speaker.timeline().empty());
  bench.speaker.playTune("e");
  ASSERT_EQ(bench.speaker.timeline().size(), 1u);
  const ToneSegment& e = bench.speaker.timeline()[0];
  EXPECT_DOUBLE_EQ(e.frequency_hz, pcFrequency(82.5 * 16));
  EXPECT_NEAR(static_cast<double>(lengthOf(e)), noteLength_ns(130, 16) * 7 / 8, 1.0);
  EXPECT_EQ(bench.speaker.tempo(), 130);
  EXPECT_EQ(bench.speaker.octave(), 4);
  EXPECT_EQ(bench.speaker.noteLength(), 16);
}

TEST(SpeakerTune, NotePitches) {
  struct Case {
    const char* music;
    double octaveZero_hz;
    int octave;
  };
  const Case cases[] = {
      {"o2 a", 110.0, 2},    // 440 Hz
      {"o2 a+", 116.75, 2},  // sharp
      {"o3 b-", 116.75, 3},  // flat: B flat is A sharp
      {"f+", 93.5, 4},       // the start octave is 4
      {"C#", 70.12, 4},      // "#" sharps too, capitals are fine
      {"o4 c-", 123.75, 3},  // a flat below C is the B of the octave below
      {"o0 c", 66.0, 0},     // the lowest note
      {"o6 b", 123.75, 6},   // the highest
      {"n1", 66.0, 0},       // note numbers count semitones from C of octave 0
      {"n34", 110.0, 2},     // A of octave 2
      {"n84", 123.75, 6},    // B of octave 6
      {"o5 d#", 78.37, 5},   // and a few more of the octave-0 table
      {"o1 g", 99.0, 1},     //
      {"o3 e", 82.5, 3},     //
      {"o3 g+", 104.5, 3},   //
  };
  for (const Case& c : cases) {
    Bench bench;
    bench.speaker.playTune(c.music);
    ASSERT_EQ(bench.speaker.timeline().size(), 1u) << c.music;
    EXPECT_DOUBLE_EQ(bench.speaker.timeline()[0].frequency_hz,
                     pcFrequency(c.octaveZero_hz * std::pow(2.0, c.octave)))
        << c.music;
  }
}

TEST(SpeakerTune, NoteAndRestLengths) {
  // `wholeNotes` is the time from the first entry's start to the last one's end, in whole notes
  // at tempo 120; `notes` counts the segments sounded.
  struct Case {
    const char* music;
    std::size_t notes;
    double wholeNotes;
  };
  const Case cases[] = {
      {"c", 1, 1.0 / 4},   // default length 4
      {"c8", 1, 1.0 / 8},  // a length after the note
      {"l16 c d", 2, 2.0 / 16},
      {"c8 d", 2, 1.0 / 8 + 1.0 / 4},  // a length after a note is for that note only
      {"c4.", 1, 1.5 / 4},             // dotted
      {"l8 n0 c", 1, 2.0 / 8},         // N0: a rest of the default length
      {"p2 c", 1, 1.0 / 2 + 1.0 / 4},
      {"r8 c", 1, 1.0 / 8 + 1.0 / 4},
      {"n0", 0, 1.0 / 4},
      {"t60 c", 1, 1.0 / 4 * 2},  // half the tempo, twice as long
  };
  for (const Case& c : cases) {
    Bench bench;
    bench.speaker.playTune(c.music);
    const std::vector<ToneSegment> timeline = bench.speaker.timeline();
    EXPECT_EQ(timeline.size(), c.notes) << c.music;
    // A following note starts when everything before it has ended.
    bench.speaker.playTune("t120 l4 c");
    const ToneSegment& marker = bench.speaker.timeline().back();
    EXPECT_NEAR(static_cast<double>(marker.start_ns - bench.toneCall_ns()),
                c.wholeNotes * noteLength_ns(120, 1), 2.0 * static_cast<double>(c.notes + 1))
        << c.music;
    if (c.notes > 0) {
      const ToneSegment& last = timeline.back();
      EXPECT_NEAR(static_cast<double>(lengthOf(last)),
                  7.0 / 8 * static_cast<double>(marker.start_ns - last.start_ns), 1.0)
          << c.music << ": the last note sounds 7/8 of its length";
    }
  }
}

TEST(SpeakerTune, BadStringsArePlatformErrorsAndChangeNothing) {
  const char* const cases[] = {"x",   "t",     "t31",   "t256", "o7",     "o",    "l0",
                               "l65", "n85",   "n",     "c65",  "c0",     "mf c", "> c",
                               "c,d", "o0 c-", "o6 b+", "p0",   "t120 q", "c\n"};
  for (const char* music : cases) {
    Bench bench;
    try {
      bench.speaker.playTune(std::string("t200 o2 l8 c ") + music);
      ADD_FAILURE() << '"' << music << "\" was accepted";
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("playTune(\"t200 o2 l8 c ", 0), 0u) << error.what();
    }
    EXPECT_TRUE(bench.speaker.timeline().empty()) << music;
    EXPECT_EQ(bench.speaker.tempo(), 120) << music;
    EXPECT_EQ(bench.speaker.octave(), 4) << music;
    EXPECT_EQ(bench.speaker.noteLength(), 4) << music;
  }
}

TEST(SpeakerTune, ReturnsAFrameBeforeTheLastSoundEnds) {
  Bench bench;
  bench.speaker.playTune("c d");
  const ToneSegment& d = bench.speaker.timeline().back();
  EXPECT_EQ(bench.clock.now_ns(), d.end_ns - kFrame_ns);

  // A closing rest counts as sounding for its whole length.
  Bench rest;
  rest.speaker.playTune("c n0");
  const int64_t restEnd_ns = rest.toneCall_ns() + 2 * std::llround(noteLength_ns(120, 4));
  EXPECT_NEAR(static_cast<double>(rest.clock.now_ns()), static_cast<double>(restEnd_ns - kFrame_ns),
              2.0);

  // A note too short to outlast the frame: the call still waits for the notes before it.
  Bench shortNote;
  shortNote.speaker.playTune("t255 l8 c l64 d");
  const ToneSegment& last = shortNote.speaker.timeline().back();
  EXPECT_EQ(shortNote.clock.now_ns(), last.start_ns);
}

TEST(SpeakerTune, StringWithoutNotesWaitsOnlyForTonesStillQueued) {
  Bench idle;
  idle.speaker.playTune("t150 o2 l8");
  EXPECT_EQ(idle.clock.now_ns(), idle.toneCall_ns()) << "nothing queued: returns at once";

  Bench busy;
  busy.speaker.playTone(300, 18.2);
  busy.speaker.playTone(400, 18.2);
  busy.speaker.playTune("o3");
  EXPECT_EQ(busy.clock.now_ns(), busy.speaker.timeline().back().end_ns - kFrame_ns);
  EXPECT_EQ(busy.speaker.octave(), 3);
}

TEST(SpeakerTune, ConsecutiveCallsSoundWithoutAGap) {
  Bench bench;
  bench.speaker.playTune("c d");
  bench.speaker.playTune("e");
  const std::vector<ToneSegment>& timeline = bench.speaker.timeline();
  ASSERT_EQ(timeline.size(), 3u);
  // e follows d's silent eighth exactly; the notes stay separate segments.
  EXPECT_EQ(timeline[2].start_ns, timeline[1].start_ns + std::llround(noteLength_ns(120, 4)));
  EXPECT_EQ(timeline[1].start_ns, timeline[0].start_ns + std::llround(noteLength_ns(120, 4)));
  EXPECT_LT(timeline[1].end_ns, timeline[2].start_ns);
}

TEST(SpeakerTune, LongTuneWaitsWhileTheQueueIsFull) {
  Bench bench;
  std::string music = "l64";
  for (int i = 0; i < 40; ++i) music += " c";
  bench.speaker.playTune(music);
  const std::vector<ToneSegment>& timeline = bench.speaker.timeline();
  ASSERT_EQ(timeline.size(), 40u);
  // Still one continuous run of sixty-fourth notes, despite the waits for room.
  EXPECT_NEAR(static_cast<double>(timeline.back().start_ns - timeline.front().start_ns),
              39 * noteLength_ns(120, 64), 40.0);
}

// The five strings of the title tune, with the notes and the whole-note length that the
// music rules give for each (worked out by hand from the strings; tempo 130 throughout).
TEST(SpeakerTune, TitleTuneHasTheNotesAndLengthTheRulesPredict) {
  struct Case {
    const char* music;
    std::size_t notes;
    double wholeNotes;  // notes and rests
  };
  const Case cases[] = {
      {"t130 o4 l16 d e d l12 g l16 d l12 e l16 d l12 g l16 d l12 e l16 d", 11,
       7.0 / 16 + 4.0 / 12},
      {"l12 g l16 d l12 e f n0 o3 l16 g a g o3 l12 b- o3 l16 g l12 a l16 g", 11,
       5.0 / 12 + 6.0 / 16 + 1.0 / 12},
      {"o3 l12 b- o3 l16 g l12 a l16 g o3 l12 b- o3 l16 g l12 a b- n0", 8,
       5.0 / 12 + 3.0 / 16 + 1.0 / 12},
      {"o3 l16 g a g l24 a+ l12 b o4 d n0 o3 l24 a+ l12 b d", 9,
       3.0 / 16 + 2.0 / 24 + 4.0 / 12 + 1.0 / 12},
      {"n0 l10 e l16 d l24 e l12 f l16 d l12 f+ n0 l8 g o0 n0 n0 l12 g", 8,
       1.0 / 10 + 2.0 / 16 + 1.0 / 24 + 3.0 / 12 + 1.0 / 8 + 2.0 / 12 + 2.0 / 8},
  };
  Bench bench;
  double wholeNotes = 0.0;
  std::size_t notes = 0;
  for (const Case& c : cases) {
    const std::size_t before = bench.speaker.timeline().size();
    const int64_t callStart_ns = bench.clock.now_ns();
    bench.speaker.playTune(c.music);
    EXPECT_EQ(bench.speaker.timeline().size() - before, c.notes) << c.music;
    EXPECT_LT(bench.clock.now_ns() - callStart_ns,
              std::llround(c.wholeNotes * noteLength_ns(130, 1)) + 2 * kFrame_ns)
        << c.music;
    wholeNotes += c.wholeNotes;
    notes += c.notes;
  }
  const std::vector<ToneSegment>& timeline = bench.speaker.timeline();
  ASSERT_EQ(timeline.size(), notes);
  EXPECT_EQ(notes, 47u);
  EXPECT_DOUBLE_EQ(timeline.front().frequency_hz, pcFrequency(74.25 * 16));  // o4 d
  EXPECT_DOUBLE_EQ(timeline.back().frequency_hz, pcFrequency(99.0));         // o0 g
  // From the first note's start to the end of the last (a twelfth), with no gap anywhere.
  const double span_ns = static_cast<double>(timeline.back().start_ns - timeline.front().start_ns) +
                         noteLength_ns(130, 12);
  EXPECT_NEAR(span_ns, wholeNotes * noteLength_ns(130, 1), 60.0);
  EXPECT_EQ(bench.speaker.tempo(), 130);
  EXPECT_EQ(bench.speaker.octave(), 0);
  EXPECT_EQ(bench.speaker.noteLength(), 12);
}

}  // namespace
}  // namespace vexar::pc
