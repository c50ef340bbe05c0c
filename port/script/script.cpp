/*
 * Parses script text line by line into commands and collects the errors of bad lines. Each line is
 * split into tokens, and the first token picks the branch that checks the arguments and fills a
 * Command. Helpers report a bad line by throwing LineError, which is caught inside this code and
 * does not reach callers. A parse keeps just the offset and number of each command line; indexing
 * the list later parses that line again from the shared text, so the text must stay unchanged and
 * a line must parse the same way both times.
 */
#include "port/script/script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <span>
#include <stdexcept>
#include <utility>

#include "game/pc/key_names.h"
#include "game/pc/keyboard.h"
#include "game/pc/screen.h"

namespace vexar::script {

namespace {

// A parse failure of the current line; caught once per line.
struct LineError {
  std::string message;
};

// Does not return, so code after a failed check may rely on what was checked.
[[noreturn]] void fail(std::string message) { throw LineError{std::move(message)}; }

void needArguments(std::span<const Token> args, std::size_t count, std::string_view usage) {
  if (args.size() != count) fail("usage: " + std::string(usage));
}

int64_t seconds_ns(const Token& token, std::string_view what) {
  const std::optional<int64_t> ns =
      token.quoted ? std::nullopt : parseSeconds_ns(token.text, false);
  // The limit itself is allowed: 86400 passes, 86400.000000001 does not. A quoted number is
  // refused like a malformed one.
  if (!ns || *ns > kLongestWait_ns) {
    fail(std::string(what) + " takes seconds 0-" + std::to_string(kLongestWait_ns / 1'000'000'000) +
         ", like 2 or 0.5 (at most 9 decimals), not '" + token.text + "'");
  }
  return *ns;
}

int wholeNumber(const Token& token, std::string_view what, int64_t low, int64_t high) {
  const std::optional<int64_t> number = token.quoted ? std::nullopt : parseWholeNumber(token.text);
  if (!number || *number < low || *number > high) {
    fail(std::string(what) + " must be a whole number " + std::to_string(low) + "-" +
         std::to_string(high) + ", not '" + token.text + "'");
  }
  // The narrowing has no check of its own, so low and high must fit an int; the 1'000'000'000 that
  // frames passes does.
  return static_cast<int>(*number);
}

std::string pathArgument(std::span<const Token> args, std::string_view command) {
  // Quoted and bare paths are both taken; an empty one, which quotes make possible, is refused.
  if (args.size() != 1 || args[0].text.empty()) {
    fail("usage: " + std::string(command) + " PATH (in quotes if it has blanks)");
  }
  // The system would end the path at the NUL and write somewhere else than the line says.
  if (args[0].text.find('\0') != std::string::npos) fail("a path cannot hold \\x00");
  return args[0].text;
}

// A save state's name: one word of letters, digits, `-` and `_`.
std::string saveStateName(std::span<const Token> args, const std::string& command) {
  const bool oneWord = args.size() == 1 && !args[0].quoted && !args[0].text.empty();
  bool plain = oneWord;
  // Without exactly one bare word the loop runs over an empty string, so args[0] is not read when
  // there are no arguments.
  for (const char c : oneWord ? args[0].text : std::string()) {
    // isalnum is undefined for a negative char, hence the cast for bytes from 0x80 up.
    plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
  }
  if (!plain) fail("usage: " + command + " NAME (letters, digits, - and _)");
  return args[0].text;
}

// Turns the condition parser's returned reason into a LineError, so that it is reported like every
// other fault of the line.
Condition condition(std::span<const Token> tokens) {
  Result<Condition> parsed = parseCondition(tokens);
  if (!parsed) fail(parsed.reason());
  return std::move(*parsed);
}

// Needs at least one token, which parseLine ensures. The result has no line number or source text
// yet; CommandList::operator[] adds them.
Command parseCommand(std::span<const Token> tokens) {
  Command command;
  const Token& word = tokens[0];
  const std::span<const Token> args = tokens.subspan(1);
  if (word.quoted) fail("a line starts with a command, not a quoted text");

  if (word.text == "key") {
    command.kind = Command::Kind::Keys;
    if (args.empty())
      fail("usage: key K ... (a printable character or ENTER ESC SPACE UP DOWN LEFT RIGHT)");
    for (const Token& arg : args) {
      // Quotes are refused here: quoted text belongs to the type command.
      const std::optional<pc::PcKey> key = arg.quoted ? std::nullopt : keyByName(arg.text);
      if (!key) {
        fail("unknown key '" + arg.text +
             "' (a printable character or ENTER ESC SPACE UP DOWN LEFT RIGHT)");
      }
      command.keys.push_back(*key);
    }
  } else if (word.text == "type") {
    command.kind = Command::Kind::Keys;
    // The quotes are required, so a bare key name such as ENTER is not typed out as five letters.
    // An empty text is accepted and gives a command with no keys.
    if (args.size() != 1 || !args[0].quoted) fail("usage: type \"TEXT\"");
    std::optional<std::vector<pc::PcKey>> keys = keysOfText(args[0].text);
    if (!keys) fail("\\x00 starts a two-code key and needs a scan code after it");
    command.keys = std::move(*keys);
  } else if (word.text == "wait") {
    command.kind = Command::Kind::Wait;
    needArguments(args, 1, "wait SECONDS");
    command.duration_ns = seconds_ns(args[0], "wait");
  } else if (word.text == "frames") {
    command.kind = Command::Kind::Frames;
    needArguments(args, 1, "frames N");
    command.frameCount = wholeNumber(args[0], "frames", 1, 1'000'000'000);
  } else if (word.text == "until") {
    command.kind = Command::Kind::Until;
    command.duration_ns = kDefaultWithin_ns;
    std::span<const Token> conditionTokens = args;
    // Only the last two tokens can be the time limit. In `until C within 5` the limit becomes
    // 5'000'000'000 ns and C alone goes to the condition parser. A quoted "within" stays part of
    // the condition.
    if (args.size() >= 2 && !args[args.size() - 2].quoted &&
        args[args.size() - 2].text == "within") {
      command.duration_ns = seconds_ns(args.back(), "within");
      conditionTokens = args.first(args.size() - 2);
    }
    command.condition = condition(conditionTokens);
  } else if (word.text == "expect" && !args.empty() && !args[0].quoted && args[0].text == "pixel") {
    // The pixel and text forms are tested before the plain expect below, which would otherwise
    // hand their words to the condition parser.
    command.kind = Command::Kind::ExpectPixel;
    if (args.size() != 5 || args[3].quoted || args[3].text != "=")
      fail("usage: expect pixel X Y = C");
    command.x = wholeNumber(args[1], "X", 0, pc::Screen::kWidth - 1);
    command.y = wholeNumber(args[2], "Y", 0, pc::Screen::kHeight - 1);
    command.colour = wholeNumber(args[4], "the colour", 0, 3);
  } else if (word.text == "expect" && !args.empty() && !args[0].quoted && args[0].text == "text") {
    command.kind = Command::Kind::ExpectText;
    if (args.size() != 4 || !args[3].quoted) fail("usage: expect text ROW COL \"TEXT\"");
    command.row = wholeNumber(args[1], "ROW", 1, pc::Screen::kTextRows);
    command.column = wholeNumber(args[2], "COL", 1, pc::Screen::kTextColumns);
    command.text = args[3].text;
    if (command.text.empty()) fail("expect text needs at least one character");
    // Each byte takes one cell, so the text ends at column - 1 + size: 3 characters from column 5
    // end at column 7. The runner counts on this check when it walks the cells.
    if (command.column - 1 + static_cast<int>(command.text.size()) > pc::Screen::kTextColumns) {
      fail("the text runs past column " + std::to_string(pc::Screen::kTextColumns));
    }
  } else if (word.text == "expect") {
    command.kind = Command::Kind::Expect;
    command.condition = condition(args);
  } else if (word.text == "screenshot") {
    command.kind = Command::Kind::Screenshot;
    command.path = pathArgument(args, "screenshot");
  } else if (word.text == "dump") {
    command.kind = Command::Kind::Dump;
    command.path = pathArgument(args, "dump");
  } else if (word.text == "quit") {
    command.kind = Command::Kind::Quit;
    needArguments(args, 0, "quit");
  } else if (word.text == "snapshot" || word.text == "restore") {
    command.kind = word.text == "snapshot" ? Command::Kind::Snapshot : Command::Kind::Restore;
    command.name = saveStateName(args, word.text);
  } else {
    fail("unknown command '" + word.text +
         "' (key type wait frames until expect screenshot dump quit snapshot restore)");
  }
  return command;
}

}  // namespace

std::optional<pc::PcKey> keyByName(std::string_view name) {
  // Names go first; what is left is a single character from 0x21 to 0x7E. A blank therefore has to
  // be given by name. Bytes from 0x80 up fail one of the two comparisons whether char is signed or
  // not.
  if (const std::optional<pc::PcKey> key = pc::keyNamed(name)) return key;
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) return pc::PcKey::fromText(name);
  return std::nullopt;
}

std::optional<std::vector<pc::PcKey>> keysOfText(std::string_view text) {
  std::vector<pc::PcKey> result;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // For the bytes a, 0, H, b this gives three keys: a, the pair 0 H, and b. At the end of the
    // text substr cuts the pair to one byte.
    const std::size_t length = text[at] == '\0' ? 2 : 1;
    const std::optional<pc::PcKey> key = pc::PcKey::fromText(text.substr(at, length));
    if (!key) return std::nullopt;  // code 0 at the end, without its scan code
    result.push_back(*key);
    // The loop adds the other 1, so a pair moves on by 2 in all.
    at += length - 1;
  }
  return result;
}

namespace {

// The line that starts at `offset`, without its line end.
std::string_view lineAt(std::string_view text, std::size_t offset) {
  std::size_t end = text.find('\n', offset);
  // The last line may lack a newline and then runs to the end of the text. A carriage return
  // before the newline stays in the view.
  if (end == std::string_view::npos) end = text.size();
  return text.substr(offset, end - offset);
}

// The command of one line, or nothing for a blank or comment line; a bad line throws LineError.
std::optional<Command> parseLine(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) fail("the line holds a NUL byte");
  Result<std::vector<Token>> tokens = tokenizeLine(line);
  if (!tokens) fail(tokens.reason());
  // Blank and comment lines stop here, which is why parseCommand may read tokens[0] unchecked.
  if (tokens->empty()) return std::nullopt;
  return parseCommand(*tokens);
}

}  // namespace

// The index is not checked. The line always holds a command, since parseScript stores no blank,
// comment or bad line.
Command CommandList::operator[](std::size_t index) const {
  const Line& where = lines_[index];
  const std::string_view line = lineAt(*text_, where.offset);
  Command command;
  try {
    // The line was parsed once already, whole, before the script could run.
    command = parseLine(line).value();
  } catch (const LineError& error) {
    // LineError is private to this file, so it is turned into a standard exception before it can
    // leave.
    throw std::logic_error("a script line that parsed once does not parse again: " + error.message);
  }
  command.line = static_cast<int>(where.number);
  command.source = std::string(line);
  return command;
}

Script parseScript(std::string text, std::string fileName, std::vector<ScriptError>& errors) {
  Script script;
  // A script runs from top to bottom, so a restore needs its snapshot on an earlier line.
  std::set<std::string, std::less<>> snapshotNames;
  script.fileName = std::move(fileName);
  auto shared = std::make_shared<const std::string>(std::move(text));
  // The view points into the shared string, not the emptied parameter, and stays good when the
  // pointer is moved at the end.
  const std::string_view all = *shared;
  uint32_t lineNumber = 0;
  // One entry a line at most: counted first, so that the list is not held twice while it grows.
  script.commands.lines_.reserve(
      static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
  // A byte-order mark, as some editors write, is no part of the first command.
  std::size_t at = all.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (at < all.size()) {
    const std::string_view line = lineAt(all, at);
    const std::size_t start = at;
    // Steps over the newline. In "quit\nwait 1" (11 bytes) the lines start at 0 and 5, and at ends
    // as 12, past the size, which also ends the loop.
    at += line.size() + 1;
    // Blank, comment and bad lines count too, so numbers match what an editor shows.
    ++lineNumber;
    try {
      std::optional<Command> command = parseLine(line);
      if (!command) continue;
      if (command->kind == Command::Kind::Snapshot) {
        snapshotNames.insert(command->name);
        script.savesStates = true;
      }
      if (command->kind == Command::Kind::Restore) {
        // The failure is caught below like a syntax error: the line is reported and not stored.
        if (!snapshotNames.contains(command->name)) {
          fail("restore " + command->name + ": no snapshot " + command->name +
               " on an earlier line");
        }
        script.savesStates = true;
      }
      // The file is at most kLargestScript_bytes: its offsets and line numbers fit 32 bits.
      script.commands.lines_.push_back({static_cast<uint32_t>(start), lineNumber});
    } catch (const LineError& error) {
      // The message can quote bytes of the script, so it is made printable first.
      errors.push_back({static_cast<int>(lineNumber), printableText(error.message)});
      ++script.badLines;
    }
    if (script.badLines == kErrorsKept) {
      // Enough to go on: the rest is only counted, as a compiler stops after its first errors.
      for (; at < all.size(); at += lineAt(all, at).size() + 1) {
        const std::string_view rest = lineAt(all, at);
        const std::size_t word = rest.find_first_not_of(" \t\r");
        // These lines are not parsed: whatever has a first non-blank character other than # counts
        // as a command line. The loop runs to the end of the text, which ends the outer loop too.
        if (word != std::string_view::npos && rest[word] != '#') ++script.linesNotChecked;
      }
    }
  }
  script.commands.text_ = std::move(shared);
  return script;
}

}  // namespace vexar::script
