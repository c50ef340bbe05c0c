#include "game/pc/speaker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

#include "game/pc/platform_error.h"
#include "game/pc/tone_synth.h"

namespace vexar::pc {

namespace {

// How many segments the timeline holds before the settled ones are let go (forgetSettledTones).
constexpr std::size_t kForgetBatch = 4096;
// Segments that ended this recently are kept, by a save state's copy too: a sound output that
// starts again at a moment (after a restore, or unmuted) renders a little behind it.
constexpr int64_t kRecentEnd_ns = 1'000'000'000;

constexpr double kPitHz = 1'193'182.0;
// playTune returns once the last note's sound is this close to its end (one 60 Hz frame), so
// that the next call queues its first note before the speaker falls silent.
constexpr int64_t kTuneReturnLead_ns = 16'666'667;

// The pitches of octave 0, C to B; octave n doubles them n times.
constexpr std::array<double, 12> kOctaveZero_hz = {66.0, 70.12, 74.25, 78.37, 82.5,   88.0,
                                                   93.5, 99.0,  104.5, 110.0, 116.75, 123.75};

std::string formatNumber(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// One entry of a parsed tune: a note (frequency > 0) or a rest, with its sounding and silent
// parts.
struct TuneStep {
  double frequency_hz = 0.0;
  int64_t sound_ns = 0;
  int64_t silence_ns = 0;
};

// Reads the IBM PC's music language as far as the game uses it (and the standard rests and
// dotted notes), starting from and updating the given music state. Throws on anything else.
class TuneParser {
 public:
  TuneParser(std::string_view music, int tempo, int octave, int noteLength)
      : music_(music), tempo_(tempo), octave_(octave), noteLength_(noteLength) {
    for (const char c : music) {
      if (c != ' ' && c != '\t') text_.push_back(static_cast<char>(std::toupper(c)));
    }
  }

  std::vector<TuneStep> parse() {
    std::vector<TuneStep> steps;
    while (position_ < text_.size()) {
      const char command = text_[position_++];
      switch (command) {
        case 'T':
          tempo_ = number("tempo", 32, 255);
          break;
        case 'O':
          octave_ = number("octave", 0, 6);
          break;
        case 'L':
          noteLength_ = number("length", 1, 64);
          break;
        case 'N': {
          const int note = number("note number", 0, 84);
          steps.push_back(note == 0 ? rest(noteLength_) : this->note(note - 1, noteLength_));
          break;
        }
        case 'P':
        case 'R':
          steps.push_back(rest(optionalLength()));
          break;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
          steps.push_back(letterNote(command));
          break;
        default:
          fail(std::string("unknown command '") + command + "'");
      }
    }
    return steps;
  }

  int tempo() const { return tempo_; }
  int octave() const { return octave_; }
  int noteLength() const { return noteLength_; }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw PlatformError("playTune(\"" + std::string(music_) + "\"): " + what);
  }

  bool digitAhead() const {
    return position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_]));
  }

  int number(const char* what, int lowest, int highest) {
    if (!digitAhead()) fail(std::string(what) + " needs a number");
    long value = 0;
    while (digitAhead()) {
      value = value * 10 + (text_[position_++] - '0');
      if (value > 100'000) value = 100'000;  // out of range anyway; keeps the sum small
    }
    if (value < lowest || value > highest) {
      fail(std::string(what) + " " + std::to_string(value) + " is outside " +
           std::to_string(lowest) + "-" + std::to_string(highest));
    }
    return static_cast<int>(value);
  }

  int optionalLength() { return digitAhead() ? number("length", 1, 64) : noteLength_; }

  // Each dot makes the note half as long again.
  double dots() {
    double factor = 1.0;
    while (position_ < text_.size() && text_[position_] == '.') {
      factor *= 1.5;
      ++position_;
    }
    return factor;
  }

  int64_t length_ns(int length) {
    const double seconds = 240.0 / (tempo_ * length) * dots();
    return std::llround(seconds * 1e9);
  }

  TuneStep rest(int length) { return TuneStep{0.0, 0, length_ns(length)}; }

  // `index` counts semitones from C of octave 0.
  TuneStep note(int index, int length) {
    const double frequency_hz = Speaker::speakerFrequency(
        kOctaveZero_hz[static_cast<std::size_t>(index % 12)] * std::ldexp(1.0, index / 12));
    const int64_t total_ns = length_ns(length);
    const int64_t sound_ns = (total_ns * 7 + 4) / 8;  // normal articulation: 7/8 sounds
    return TuneStep{frequency_hz, sound_ns, total_ns - sound_ns};
  }

  TuneStep letterNote(char letter) {
    static constexpr std::array<int, 7> kSemitone = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int index = octave_ * 12 + kSemitone[static_cast<std::size_t>(letter - 'A')];
    if (position_ < text_.size()) {
      const char accidental = text_[position_];
      if (accidental == '+' || accidental == '#') {
        ++index;
        ++position_;
      } else if (accidental == '-') {
        --index;
        ++position_;
      }
    }
    if (index < 0 || index > 83) fail(std::string("note ") + letter + " is outside the octaves");
    return note(index, optionalLength());
  }

  std::string_view music_;
  std::string text_;  // upper case, without spaces
  std::size_t position_ = 0;
  int tempo_;
  int octave_;
  int noteLength_;
};

}  // namespace

std::size_t firstEndingAfter(const std::vector<ToneSegment>& timeline, int64_t t_ns) {
  std::size_t first = timeline.size();
  while (first > 0 && timeline[first - 1].end_ns > t_ns) --first;
  return first;
}

double Speaker::speakerFrequency(double frequency_hz) {
  // The speaker's timer divides 1193182 Hz by a whole number.
  return kPitHz / std::floor(kPitHz / frequency_hz);
}

int64_t Speaker::toneDuration_ns(double duration_ticks) {
  const double units = std::max(1.0, std::round(32.0 * duration_ticks));
  return std::llround(units * 1e9 / kUnitsPerSecond);
}

void Speaker::playTone(double frequency_hz, double duration_ticks) {
  clock_.checkpoint();
  const bool frequencyOk = frequency_hz >= 37.0 && frequency_hz <= 32767.0;
  const bool durationOk = duration_ticks > 0.0 && duration_ticks <= 65535.0;
  if (!frequencyOk || !durationOk) {
    throw PlatformError("playTone(" + formatNumber(frequency_hz) + ", " +
                        formatNumber(duration_ticks) + "): " +
                        (frequencyOk ? "duration must be more than 0 and at most 65535 ticks"
                                     : "frequency must be 37-32767 Hz"));
  }
  clock_.spend(clock_.costs().toneCall_ns);
  enqueue(speakerFrequency(frequency_hz), toneDuration_ns(duration_ticks), 0);
}

void Speaker::playTune(std::string_view music) {
  clock_.checkpoint();
  // The whole string is read before anything is queued, so a bad one plays nothing.
  TuneParser parser(music, tempo_, octave_, noteLength_);
  const std::vector<TuneStep> steps = parser.parse();
  tempo_ = parser.tempo();
  octave_ = parser.octave();
  noteLength_ = parser.noteLength();
  clock_.spend(clock_.costs().toneCall_ns);
  for (const TuneStep& step : steps) enqueue(step.frequency_hz, step.sound_ns, step.silence_ns);
  // Return when everything before the last entry has finished and the last one's sound is
  // within a frame of its end (a rest counts as sounding for its whole length).
  clock_.waitUntil(std::max(lastStart_ns_, lastSoundEnd_ns_ - kTuneReturnLead_ns));
}

void Speaker::stop() {
  const int64_t now_ns = clock_.now_ns();
  while (!timeline_.empty() && timeline_.back().start_ns >= now_ns) timeline_.pop_back();
  if (!timeline_.empty() && timeline_.back().end_ns > now_ns) timeline_.back().end_ns = now_ns;
  if (synth_ != nullptr) synth_->cut(now_ns);
  queue_.clear();
  lastStart_ns_ = std::min(lastStart_ns_, now_ns);
  lastEnd_ns_ = std::min(lastEnd_ns_, now_ns);
  lastSoundEnd_ns_ = std::min(lastSoundEnd_ns_, now_ns);
}

void Speaker::forgetSettled() {
  // Segments are in time order: those that ended are the front ones, and never change again.
  const int64_t before_ns = clock_.now_ns() - kRecentEnd_ns;
  std::size_t settled = 0;
  while (settled < timeline_.size() && timeline_[settled].end_ns <= before_ns) ++settled;
  timeline_.erase(timeline_.begin(), timeline_.begin() + static_cast<std::ptrdiff_t>(settled));
  forgotten_ += settled;
}

Speaker::State Speaker::state() const {
  State copy;
  copy.queue = queue_;
  copy.lastStart_ns = lastStart_ns_;
  copy.lastEnd_ns = lastEnd_ns_;
  copy.lastSoundEnd_ns = lastSoundEnd_ns_;
  copy.tempo = tempo_;
  copy.octave = octave_;
  copy.noteLength = noteLength_;
  copy.timelineSize = forgotten_ + timeline_.size();
  const int64_t before_ns = clock_.now_ns() - kRecentEnd_ns;
  const std::size_t first = firstEndingAfter(timeline_, before_ns);
  copy.timelineTail.assign(timeline_.begin() + static_cast<std::ptrdiff_t>(first), timeline_.end());
  return copy;
}

void Speaker::restoreState(const State& state) {
  const std::size_t settled = state.timelineSize - state.timelineTail.size();
  if (forgotten_ + timeline_.size() < settled) {
    throw PlatformError("Speaker::restoreState: the timeline lacks the copy's settled segments");
  }
  if (settled < forgotten_) {
    // Back past what was let go: none of it is wanted any more.
    timeline_.clear();
    forgotten_ = settled;
  }
  timeline_.resize(settled - forgotten_);
  timeline_.insert(timeline_.end(), state.timelineTail.begin(), state.timelineTail.end());
  queue_ = state.queue;
  lastStart_ns_ = state.lastStart_ns;
  lastEnd_ns_ = state.lastEnd_ns;
  lastSoundEnd_ns_ = state.lastSoundEnd_ns;
  tempo_ = state.tempo;
  octave_ = state.octave;
  noteLength_ = state.noteLength;
}

std::size_t Speaker::queued() const {
  dropFinished();
  return queue_.size();
}

std::size_t Speaker::waiting() const {
  dropFinished();
  // The entries start in order, so at most the first has started.
  const bool firstSounding = !queue_.empty() && queue_.front().start_ns <= clock_.now_ns();
  return queue_.size() - (firstSounding ? 1 : 0);
}

void Speaker::dropFinished() const {
  const int64_t now_ns = clock_.now_ns();
  while (!queue_.empty() && queue_.front().end_ns <= now_ns) queue_.pop_front();
}

// The tone sounding now has been taken off the queue by the player; 32 more may wait behind
// it. When they do, the next one waits until the player takes the oldest of them.
void Speaker::waitWhileFull() {
  while (waiting() >= kQueueCapacity) {
    const int64_t now_ns = clock_.now_ns();
    const auto oldestWaiting = std::find_if(
        queue_.begin(), queue_.end(), [now_ns](const Queued& q) { return q.start_ns > now_ns; });
    clock_.waitUntil(oldestWaiting->start_ns);
  }
}

void Speaker::enqueue(double frequency_hz, int64_t sound_ns, int64_t silence_ns) {
  waitWhileFull();
  const int64_t start_ns = std::max(clock_.now_ns(), lastEnd_ns_);
  const int64_t end_ns = start_ns + sound_ns + silence_ns;
  const bool sounds = frequency_hz > 0.0 && sound_ns > 0;
  queue_.push_back(Queued{start_ns, sounds ? start_ns + sound_ns : end_ns, end_ns});
  if (sounds) {
    const ToneSegment segment{start_ns, start_ns + sound_ns, frequency_hz};
    timeline_.push_back(segment);
    if (synth_ != nullptr) synth_->push(segment);
    if (forgetsSettled_ && timeline_.size() >= kForgetBatch) forgetSettled();
  }
  lastStart_ns_ = start_ns;
  lastEnd_ns_ = end_ns;
  lastSoundEnd_ns_ = queue_.back().soundEnd_ns;
}

}  // namespace vexar::pc
