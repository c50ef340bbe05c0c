/*
 * Turns a save state into lines of text and back, and tests a state read from disk by playing its
 * keys again. readSaveSlot chains the steps: a read with a size cap, parseSaveFile for the form,
 * then checkSaveState for the replay, which starts only on a well-formed state. Bytes are written
 * as hex, which holds no blanks or line breaks, so splitting the text into lines and words stays
 * sound. What is wrong with a line is thrown as Bad and leaves parseSaveFile as a Failure with the
 * line number.
 */
#include "port/session/save_file.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "game/pc/platform_error.h"
#include "port/files/file_io.h"
#include "port/files/file_lock.h"
#include "port/session/state_hash.h"

namespace vexar::session {

namespace {

constexpr std::string_view kFirstLine = "# vexar save 1";
// Hours of play are a few hundred kilobytes; a larger file is not a save.
constexpr std::size_t kLargestFile_bytes = 64u << 20;
// The parser takes scenes from 0 up to but not including this one, so a save cannot stand in Exit.
constexpr int kLastScene = static_cast<int>(Scene::Exit);
// Longer than anyone plays at a stretch; a larger time is a damaged file, and its check would
// replay for minutes.
constexpr int64_t kLongestPlay_ns = 100LL * 3600 * 1'000'000'000;

std::string hexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const char c : bytes) {
    // Where char is signed, a byte of 0x80 or more would be negative and index before the digits;
    // the cast keeps both halves in 0-15.
    const auto byte = static_cast<unsigned char>(c);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// The reverse of hexOf, also taking capital digits. Empty input gives empty bytes, not a failure;
// an odd count of digits is refused first, so the loop can read two characters at a time without
// passing the end.
std::optional<std::string> bytesOf(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
    // The end is compared too, because from_chars stops quietly at the first character it cannot
    // use: "4g" would otherwise pass as 4.
    if (error != std::errc() || end != hex.data() + at + 2) return std::nullopt;
    bytes += static_cast<char>(value);
  }
  return bytes;
}

// The words of a line, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    // find gives npos for the last word of a line, which min turns into the line's end.
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The whole word must be the number: "12x", an empty word and a value too large for T all give
// nothing. A minus sign is taken only when T is signed, so callers check for negative values
// themselves.
template <typename T>
std::optional<T> numberOf(std::string_view word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

struct Bad {
  std::string message;
};

// The words of the assisted line after `yes`, one for each help.
constexpr std::pair<bool Assists::*, std::string_view> kAssistWords[] = {
    {&Assists::saveStates, "save-states"},
    {&Assists::rewind, "rewind"},
    {&Assists::slowMotion, "slow-motion"},
    {&Assists::frameAdvance, "frame-advance"}};

std::string assistsLine(const Assists& assists) {
  if (!assists.any()) return "assisted no\n";
  std::string line = "assisted yes";
  for (const auto& [used, word] : kAssistWords) {
    if (assists.*used) line += " " + std::string(word);
  }
  return line + "\n";
}

// `yes` alone (a file from before the helps were named) says a save state helped.
Assists assistsOf(const std::vector<std::string_view>& words) {
  // The caller has made sure that there is a second word.
  if (words[1] != "yes" && words[1] != "no") throw Bad{"assisted is yes or no"};
  Assists assists;
  if (words[1] == "no") {
    if (words.size() > 2) throw Bad{"assisted no names no help"};
    return assists;
  }
  // Two words are a bare `yes`. When helps are named this starts false, and save-states has to be
  // among the names to set it.
  assists.saveStates = words.size() == 2;
  for (std::size_t i = 2; i < words.size(); ++i) {
    const auto* known = std::find_if(std::begin(kAssistWords), std::end(kAssistWords),
                                     [&](const auto& kind) { return kind.second == words[i]; });
    if (known == std::end(kAssistWords)) {
      throw Bad{"assisted yes names save-states, rewind, slow-motion or frame-advance"};
    }
    assists.*(known->first) = true;
  }
  return assists;
}

}  // namespace

// The `at` line must come before the keys, since the parser takes a key only once it knows the
// checkpoint and time that bound it. The `end` line goes last, as the mark that the text is whole.
std::string saveFileText(const SaveState& state) {
  std::string text = std::string(kFirstLine) + "\n";
  text += "at " + std::to_string(state.checkpoint) + " " + std::to_string(state.time_ns) + " " +
          std::to_string(state.frame) + " " + std::to_string(static_cast<int>(state.scene)) + "\n";
  text += "hash " + hashText(state.hash) + "\n";
  text += assistsLine(state.assists);
  text += "picture " +
          hexOf(std::string_view(reinterpret_cast<const char*>(state.picture.data()),
                                 state.picture.size())) +
          "\n";
  for (const LoggedKey& key : state.keys) {
    text += "key " + std::to_string(key.checkpoint) + " " + std::to_string(key.time_ns) + " " +
            hexOf(key.key.text()) + "\n";
  }
  text += "end\n";
  return text;
}

Result<std::shared_ptr<const SaveState>> parseSaveFile(std::string_view text) {
  auto state = std::make_shared<SaveState>();
  int lineNumber = 0;
  // One flag for each line that must appear exactly once. A second one fails its branch's
  // condition and falls through to the unknown or repeated line error, as does a known word with
  // the wrong number of values.
  bool seenAt = false, seenHash = false, seenAssisted = false, seenPicture = false, ended = false;
  std::size_t at = 0;
  try {
    while (at < text.size() && !ended) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      const std::string_view line = text.substr(at, end - at);
      // Steps over the line break. When the last line has none, this lands one past the text's
      // size, which ends the loop and also passes the check for text after `end`.
      at = end + 1;
      ++lineNumber;
      if (lineNumber == 1) {
        if (line != kFirstLine)
          throw Bad{"not a vexar save (its first line is not \"# vexar save 1\")"};
        continue;
      }
      const std::vector<std::string_view> words = wordsOf(line);
      if (words.empty()) throw Bad{"an empty line"};
      const std::string_view kind = words[0];
      if (kind == "at" && words.size() == 5 && !seenAt) {
        const auto checkpoint = numberOf<uint64_t>(words[1]);
        const auto time_ns = numberOf<int64_t>(words[2]);
        const auto frame = numberOf<int64_t>(words[3]);
        const auto scene = numberOf<int>(words[4]);
        // The optionals are tested first, so the comparisons after them read values that exist.
        // The scene's range must hold before the cast below turns the number into a Scene.
        if (!checkpoint || !time_ns || !frame || !scene || *time_ns < 0 ||
            *time_ns > kLongestPlay_ns || *frame < 0 || *scene < 0 || *scene >= kLastScene) {
          throw Bad{"usage: at CHECKPOINT TIME_NS FRAME SCENE"};
        }
        state->checkpoint = *checkpoint;
        state->time_ns = *time_ns;
        state->frame = *frame;
        state->scene = static_cast<Scene>(*scene);
        seenAt = true;
      } else if (kind == "hash" && words.size() == 2 && !seenHash) {
        const std::optional<uint64_t> hash = parseHashText(words[1]);
        if (!hash) throw Bad{"hash takes 16 hex digits"};
        state->hash = *hash;
        seenHash = true;
      } else if (kind == "assisted" && words.size() >= 2 && !seenAssisted) {
        state->assists = assistsOf(words);
        seenAssisted = true;
      } else if (kind == "picture" && words.size() == 2 && !seenPicture) {
        const std::optional<std::string> bytes = bytesOf(words[1]);
        // The size must match exactly, since the copy below writes into an array of fixed size:
        // 16000 bytes, so 32000 digits.
        if (!bytes || bytes->size() != state->picture.size()) {
          throw Bad{"picture takes " + std::to_string(2 * state->picture.size()) + " hex digits"};
        }
        std::copy(bytes->begin(), bytes->end(), state->picture.begin());
        seenPicture = true;
      } else if (kind == "key" && words.size() == 4 && seenAt) {
        const auto checkpoint = numberOf<uint64_t>(words[1]);
        const auto time_ns = numberOf<int64_t>(words[2]);
        const std::optional<std::string> bytes = bytesOf(words[3]);
        const std::optional<pc::PcKey> key = bytes ? pc::PcKey::fromText(*bytes) : std::nullopt;
        if (!checkpoint || !time_ns || !key) throw Bad{"usage: key CHECKPOINT TIME_NS HEX"};
        const LoggedKey* last = state->keys.empty() ? nullptr : &state->keys.back();
        // Keys may share a checkpoint or a time with the one before, but may not go back, nor lie
        // beyond the saved moment. After a key at checkpoint 7, another at 7 is taken and one at 6
        // is refused.
        if (*checkpoint > state->checkpoint || *time_ns > state->time_ns ||
            (last != nullptr && (*checkpoint < last->checkpoint || *time_ns < last->time_ns))) {
          throw Bad{"a key out of order"};
        }
        state->keys.push_back(LoggedKey{*checkpoint, *time_ns, *key});
      } else if (kind == "end" && words.size() == 1) {
        // Stops the loop, so whatever follows is left unread for the check after it.
        ended = true;
      } else {
        throw Bad{"unknown or repeated line '" + std::string(kind.substr(0, 20)) + "'"};
      }
    }
    if (lineNumber == 0) {
      // No line was counted in an empty text; the message still needs a line to name, so it says
      // 1.
      lineNumber = 1;
      throw Bad{"not a vexar save (it is empty)"};
    }
    if (!ended) throw Bad{"incomplete: the file ends without its end line"};
    if (!seenAt || !seenHash || !seenAssisted || !seenPicture) {
      throw Bad{"incomplete: it lacks the at, hash, assisted or picture line"};
    }
    if (at < text.size()) {
      ++lineNumber;
      throw Bad{"lines after the end line"};
    }
  } catch (const Bad& bad) {
    return Failure{std::to_string(lineNumber) + ": " + bad.message};
  }
  // Restored from the start of the run, with the rewind history to be built again.
  state->base = startImage();
  // The saved moment has no image of its own here, just the starting one, so the keys have to be
  // replayed to reach it.
  state->images = {state->base};
  return std::shared_ptr<const SaveState>(std::move(state));
}

// Runs a separate game until its first checkpoint, restores the state there and lets it run on to
// the next checkpoint heard, where the hashes can be compared. The game being played is not
// touched, as the PC, game and session here are all local.
Result<void> checkSaveState(const SaveState& state) {
  pc::Pc pc;
  Game game(pc);
  Session session(game);
  // Restores at the first checkpoint; reads what the next one the listener hears shows.
  class Checker : public pc::ClockListener {
   public:
    Checker(Session& session, const SaveState& state) : session_(session), state_(state) {}
    void onCheckpoint() override {
      if (!restored_) {
        // Set before the restore, so that the next call, whenever it comes, takes the other path.
        restored_ = true;
        // restore takes a shared pointer while state_ is a borrowed reference, so it is given a
        // copy of its own.
        session_.restore(std::make_shared<const SaveState>(state_));
      }
      reached = true;
      // Throwing is the way out of session.run(); the empty handler below takes it as the expected
      // end.
      throw pc::RunStopped{};
    }
    bool reached = false;

   private:
    Session& session_;
    const SaveState& state_;
    bool restored_ = false;
  } checker(session, state);
  session.setListener(&checker);
  try {
    session.run();
  } catch (const pc::RunStopped&) {
  } catch (const pc::PlatformError& error) {
    pc.clock.setListener(nullptr);
    return Failure{std::string("its keys do not lead to the saved moment (") + error.what() + ")"};
  }
  // The PC was declared first and so outlives the session and the checker; its clock must not keep
  // a listener that is destroyed before it.
  pc.clock.setListener(nullptr);
  // run() came back by itself, without the checkpoint after the restore being heard.
  if (!checker.reached) return Failure{"the game ended before the saved moment"};
  if (stateHash(game) != state.hash) {
    return Failure{"its keys lead to another state than the saved one (hash " +
                   hashText(stateHash(game)) + ", saved " + hashText(state.hash) + ")"};
  }
  return {};
}

std::filesystem::path saveSlotPath(const std::filesystem::path& dataFolder, int slot) {
  return dataFolder / "saves" / ("slot-" + std::to_string(slot) + ".vxsave");
}

Result<void> writeSaveSlot(const std::filesystem::path& file, const SaveState& state) {
  // The text is made before the lock is asked for, so another copy of the game does not wait for
  // that work.
  const std::string text = saveFileText(state);
  // Another copy of the game saving into the same slot waits: the slot is one save or the other.
  const port::files::FileLock lock(file);
  if (!lock.held()) return Failure{lock.reason()};
  return port::files::replaceFile(file, text);
}

LoadedSlot readSaveSlot(const std::filesystem::path& file) {
  const auto refuse = [&](const std::string& details, std::string told) {
    return SlotRefused{file.string() + details, std::move(told)};
  };
  const port::files::ReadResult read = port::files::readFile(file, kLargestFile_bytes);
  switch (read.status) {
    case port::files::ReadResult::Status::Missing:
      return refuse(": no such save", "is empty");
    case port::files::ReadResult::Status::TooLarge:
      return refuse(": larger than a save can be", "is not a save: it is damaged");
    case port::files::ReadResult::Status::Failed:
      return refuse(": cannot read: " + read.error, "cannot be read: " + read.error);
    case port::files::ReadResult::Status::Read:
      break;
  }
  Result<std::shared_ptr<const SaveState>> state = parseSaveFile(read.text);
  // The parser's reason begins with its line number, so the colon alone makes "PATH:LINE: what".
  if (!state) return refuse(":" + state.reason(), "is not a save: it is damaged");
  if (const Result<void> replayed = checkSaveState(**state); !replayed) {
    return refuse(": does not replay to its picture: " + replayed.reason(),
                  "does not replay to its picture: it was changed or damaged");
  }
  return std::move(*state);
}

}  // namespace vexar::session
