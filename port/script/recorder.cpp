#include "port/script/recorder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "game/pc/key_names.h"
#include "game/pc/keyboard.h"
#include "port/files/file_io.h"
#include "port/script/quoted_text.h"
#include "port/script/script.h"
#include "port/script/tokens.h"
#include "port/session/state_hash.h"

#ifndef VEXAR_VERSION
#define VEXAR_VERSION "1.0.0"
#endif

namespace vexar::script {

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

namespace {

std::string speedName(int gameSpeed) {
  switch (gameSpeed) {
    case 1:
      return "Slow";
    case 2:
      return "Fast";
    default:
      return "not chosen yet";
  }
}

}  // namespace

std::string keyCommand(const pc::PcKey& key) {
  if (const std::string_view name = pc::nameOfKey(key); !name.empty()) {
    return "key " + std::string(name);
  }
  // `#` would start a comment and `"` a text: those go by `type`, as does every key without a
  // printable character.
  const char c = key.character();
  if (key.hasCharacter() && c > ' ' && c < 0x7F && c != '#' && c != '"') return "key " + key.text();
  return "type " + quoteText(key.text());
}

std::string untilTimeCommand(int64_t time_ns, int64_t since_ns, bool after) {
  // The wait starts at the previous line's time; a minute more than the gap is ample.
  constexpr int64_t kMargin_ns = 60'000'000'000;
  int64_t gap_ns = time_ns > since_ns ? time_ns - since_ns : 0;
  std::string lines;
  while (gap_ns + kMargin_ns > kLongestWait_ns) {
    lines += "wait " + std::to_string(kLongestWait_ns / 1'000'000'000) + "\n";
    gap_ns -= kLongestWait_ns;
  }
  const int64_t within_s = gap_ns / 1'000'000'000 + kMargin_ns / 1'000'000'000;
  return lines + "until time " + (after ? ">" : ">=") + " " + formatSeconds(time_ns, 9) +
         " within " + std::to_string(within_s);
}

// --- Capsules ---

std::string capsuleHeader(std::string_view version, std::string_view date, const CapsuleEnd* end,
                          const session::Assists& assists) {
  std::string text = std::string(kCapsuleFirstLine) + "\n";
  text += "# version: " + std::string(version) + "\n";
  text += "# date: " + std::string(date) + "\n";
  if (end != nullptr) {
    // The choices as the game's menu showed them when the run ended.
    text += "# game speed: " + speedName(end->state.gameSpeed) + "\n";
    text +=
        std::string("# sound effects: ") + (end->state.soundEffectsOn == 1 ? "on" : "off") + "\n";
  }
  // A run played straight says so as it always has; a helped one names what helped it.
  if (assists.any()) {
    text += "# assisted: " + session::assistsText(assists) + "\n";
  } else {
    text += "# save states: not used\n";
  }
  return text;
}

std::string capsuleKeyLines(const session::LoggedKey& key, int64_t since_ns) {
  return untilTimeCommand(key.time_ns, since_ns) + "\n" + keyCommand(key.key) + "\n";
}

std::string capsuleClosing(const CapsuleEnd& end) {
  std::string text =
      "# The end of the run: vexar --verify FILE replays the keys and checks these.\n";
  if (end.gameEnded) {
    // The replay's game ends by itself at the same checkpoint; the runner then checks this and
    // the lines after it on the final state.
    const int64_t gap_ns = end.time_ns > end.lastKey_ns ? end.time_ns - end.lastKey_ns : 0;
    text += "until scene = exit within " + std::to_string(gap_ns / 1'000'000'000 + 60) + "\n";
  } else {
    text += untilTimeCommand(end.time_ns, end.lastKey_ns) + "\n";
  }
  text += "expect score = " + std::to_string(end.state.score) + "\n";
  text += "expect sector = " + std::to_string(static_cast<int>(end.state.sector)) + "\n";
  text += "expect frame = " + std::to_string(end.frame) + "\n";
  text += "expect hash = " + session::hashText(end.hash) + "\n";
  return text;
}

CapsuleEnd capsuleEndOf(const Game& game, const session::Session& session, bool gameEnded) {
  CapsuleEnd end;
  end.gameEnded = gameEnded;
  end.time_ns = game.pc.clock.now_ns();
  end.assists = session.assists();
  if (gameEnded) {
    end.state = game.state;
    end.frame = game.frame;
  } else {
    // A replay that runs `until time >= END` stops at the first checkpoint of that time.
    end.state = session.firstAtTime().state;
    end.frame = session.firstAtTime().frame;
  }
  end.hash = session::stateHash(end.state, end.frame, game.pc.screen.pixels());
  if (!session.keys().empty()) end.lastKey_ns = session.keys().back().time_ns;
  return end;
}

std::string capsuleText(const CapsuleEnd& end, const std::vector<session::LoggedKey>& keys,
                        std::string_view date) {
  std::string text = capsuleHeader(VEXAR_VERSION, date, &end, end.assists);
  int64_t lastKey_ns = 0;
  for (const session::LoggedKey& key : keys) {
    text += capsuleKeyLines(key, lastKey_ns);
    lastKey_ns = key.time_ns;
  }
  return text + capsuleClosing(end);
}

namespace {

// How often a recording's new keys are pushed to the disk: a power loss keeps every key older.
constexpr std::chrono::milliseconds kRecordingSync{100};

}  // namespace

CapsuleRecorder::~CapsuleRecorder() {
  if (file_ && !ended_) file_->keepPart();
}

Result<void> CapsuleRecorder::open(const std::string& path, std::ostream* errors) {
  port::files::WriterOptions options;
  options.partSuffix = ".part";
  options.syncEvery = kRecordingSync;
  file_ = std::make_unique<port::files::FileWriter>(path, options);
  path_ = path;
  errors_ = errors;
  date_ = utcNow();
  // The header goes out now: a file that cannot take it (/dev/full) stops the run before it starts.
  if (!file_->ok() || !file_->write(capsuleHeader(VEXAR_VERSION, date_, nullptr, {}))) {
    Failure failed{file_->reason()};
    file_.reset();
    return failed;
  }
  return {};
}

std::string CapsuleRecorder::partPath() const {
  return file_ ? file_->writingTo().string() : std::string();
}

void CapsuleRecorder::attach(session::Session& session) {
  session_ = &session;
  session.addObserver(this);
}

void CapsuleRecorder::keyLogged(const session::LoggedKey& key) {
  append(capsuleKeyLines(key, lastKey_ns_));
  lastKey_ns_ = key.time_ns;
}

void CapsuleRecorder::restored() {
  // The keys after the save state are no longer the run's: the file starts again with the
  // line the run is on now.
  std::string text = capsuleHeader(VEXAR_VERSION, date_, nullptr, session_->assists());
  lastKey_ns_ = 0;
  for (const session::LoggedKey& key : session_->keys()) {
    text += capsuleKeyLines(key, lastKey_ns_);
    lastKey_ns_ = key.time_ns;
  }
  if (file_ && !file_->rewrite(text)) reportFailure();
}

Result<void> CapsuleRecorder::finish(const Game& game, const session::Session& session,
                                     bool gameEnded) {
  if (!file_) return Failure{"the file is not open"};
  ended_ = true;
  const CapsuleEnd end = capsuleEndOf(game, session, gameEnded);
  const std::string text = capsuleText(end, session.keys(), date_);
  // The whole capsule replaces what was streamed, whatever became of those lines. A direct
  // output (a device, a pipe) has had the keys already: it gets the closing lines only.
  const std::string_view rest = file_->direct()
                                    ? std::string_view(text).substr(text.find(capsuleClosing(end)))
                                    : std::string_view(text);
  if (file_->rewrite(rest) && file_->commit()) {
    finished_ = true;
    return {};
  }
  std::string reason = file_->reason();
  if (!file_->direct()) {
    // What was streamed stays: the player's keys, an incomplete capsule that still replays.
    file_->keepPart();
    std::error_code error;
    if (std::filesystem::exists(file_->writingTo(), error)) {
      reason += "; the keys so far are in " + file_->writingTo().string();
    } else {
      // Its folder was removed while the run went on, and the keys with it.
      reason += "; " + file_->writingTo().string() + " is gone too: the run's keys are lost";
    }
  }
  return Failure{reason};
}

void CapsuleRecorder::discard() {
  // FILE.part is this run's own, and holds no key yet; FILE was never touched.
  file_.reset();
  ended_ = true;
}

void CapsuleRecorder::append(const std::string& text) {
  if (!file_) return;
  // Straight to the system, key by key: a run that ends abruptly still leaves its keys on disk.
  if (!file_->write(text)) reportFailure();
}

void CapsuleRecorder::reportFailure() {
  // Once, when it happens: the game goes on, and the run ends with the same line at its end.
  if (reported_ || errors_ == nullptr) return;
  reported_ = true;
  *errors_ << "vexar: cannot write " << file_->writingTo().string() << ": " << file_->reason()
           << "; the recording stops here" << std::endl;
}

}  // namespace vexar::script
