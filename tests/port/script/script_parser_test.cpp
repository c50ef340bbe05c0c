// The script language as the parser sees it: every command, the escapes, every class of error
// with its line number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/script/script.h"

namespace vexar::script {
namespace {

using Kind = Command::Kind;

// Parses text that should hold no bad line and hands back the script. The check is an EXPECT, so a
// failure is recorded and the script still returned; callers that index into commands check the
// size first.
Script parseGood(const std::string& text) {
  std::vector<ScriptError> errors;
  Script script = parseScript(text, "t.vxs", errors);
  // The streamed operands are evaluated only when the expectation fails, so errors.at(0) is
  // reached only with an error in the list.
  EXPECT_TRUE(errors.empty()) << text << "\n -> line " << errors.at(0).line << ": "
                              << errors.at(0).message;
  return script;
}

// Goes through parseGood and returns the line's single command by value, so callers can keep it
// after the script is gone.
Command parseOne(const std::string& line) {
  Script script = parseGood(line);
  EXPECT_EQ(script.commands.size(), 1u) << line;
  // The size check above does not stop the test, so an empty list must be caught here before index
  // 0 is used; the caller then compares against a default Command and fails in its own checks.
  return script.commands.empty() ? Command{} : script.commands[0];
}

// The keys' texts, as readKey returns them.
std::vector<std::string> textsOf(const std::vector<pc::PcKey>& keys) {
  std::vector<std::string> texts;
  for (const pc::PcKey& key : keys) texts.push_back(key.text());
  return texts;
}

// Names and single characters may be mixed on one line, and the keys keep the order they are
// written in. Case counts for characters: p and P are two different keys.
TEST(ScriptParser, KeysByNameAndCharacter) {
  // `"` and `#` are no key words (a text, a comment): `type` gives them.
  const Command command = parseOne("key ENTER ESC SPACE UP DOWN LEFT RIGHT p P 8 \\ ~");
  EXPECT_EQ(command.kind, Kind::Keys);
  // An arrow key is two codes, a zero and then its scan code. Those texts are built with an
  // explicit length of 2, because a string made from the bare literal would end at the zero and be
  // empty.
  const std::vector<std::string> expected = {"\r",
                                             "\x1b",
                                             " ",
                                             std::string("\0H", 2),
                                             std::string("\0P", 2),
                                             std::string("\0K", 2),
                                             std::string("\0M", 2),
                                             "p",
                                             "P",
                                             "8",
                                             "\\",
                                             "~"};
  EXPECT_EQ(textsOf(command.keys), expected);
}

TEST(ScriptParser, TypeDecodesEscapesAndPairsCodeZeroWithItsScanCode) {
  struct Case {
    std::string line;
    std::vector<std::string> keys;
  };
  // Raw strings hand the backslashes to the parser undecoded. A \x00 takes the next character with
  // it, so \x00H\x00P is four codes but two keys. Hex digits may be of either case, a # inside the
  // quotes starts no comment, and an empty text is a valid command with no keys.
  const std::vector<Case> cases = {
      {R"(type "pO q")", {"p", "O", " ", "q"}},
      {R"(type "\x10\x11")", {"\x10", "\x11"}},
      {R"(type "a\"b\\c")", {"a", "\"", "b", "\\", "c"}},
      {R"(type "\x00H\x00P")", {std::string("\0H", 2), std::string("\0P", 2)}},
      {R"(type "#not a comment")",
       {"#", "n", "o", "t", " ", "a", " ", "c", "o", "m", "m", "e", "n", "t"}},
      {R"(type "\xff\xAb")", {"\xff", "\xab"}},
      {R"(type "")", {}},
  };
  for (const Case& c : cases) {
    const Command command = parseOne(c.line);
    EXPECT_EQ(command.kind, Kind::Keys) << c.line;
    EXPECT_EQ(textsOf(command.keys), c.keys) << c.line;
  }
}

TEST(ScriptParser, WaitingCommands) {
  Command wait = parseOne("wait 1.25");
  EXPECT_EQ(wait.kind, Kind::Wait);
  // Seconds are held as whole nanoseconds: 1.25 becomes 1'250'000'000.
  EXPECT_EQ(wait.duration_ns, 1'250'000'000);
  EXPECT_EQ(parseOne("wait 0").duration_ns, 0);
  // The ninth decimal is the smallest step a script can write, one nanosecond.
  EXPECT_EQ(parseOne("wait 12.000000001").duration_ns, 12'000'000'001);
  // Up to a day of game time, and not a nanosecond more.
  EXPECT_EQ(parseOne("wait 86400").duration_ns, kLongestWait_ns);
  std::vector<ScriptError> errors;
  // The first line is one nanosecond over the limit, the second a tenth of a second. Parsing goes
  // on after a bad line, so both errors land in the one list, each message opening with the word
  // whose value was refused.
  parseScript("wait 86400.000000001\nuntil frame > 1 within 86400.1\n", "t.vxs", errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(
      errors[0].message,
      "wait takes seconds 0-86400, like 2 or 0.5 (at most 9 decimals), not '86400.000000001'");
  EXPECT_EQ(errors[1].message,
            "within takes seconds 0-86400, like 2 or 0.5 (at most 9 decimals), not '86400.1'");

  Command frames = parseOne("frames 17");
  EXPECT_EQ(frames.kind, Kind::Frames);
  EXPECT_EQ(frames.frameCount, 17);

  Command until = parseOne("until scene = menu");
  EXPECT_EQ(until.kind, Kind::Until);
  // With no `within` on the line, the default limit is filled in at parse time.
  EXPECT_EQ(until.duration_ns, kDefaultWithin_ns);
  EXPECT_EQ(until.condition.subject, Condition::Subject::Scene);
  EXPECT_EQ(until.condition.text, "menu");

  // For `until`, duration_ns is how long the condition may take, not a fixed wait. A time
  // condition keeps its number in nanoseconds too, so 12.345678901 becomes 12'345'678'901. The
  // line has the form untilTimeCommand writes into a capsule, so a change to the syntax must be
  // made on both sides.
  Command within = parseOne("until time >= 12.345678901 within 72");
  EXPECT_EQ(within.condition.subject, Condition::Subject::Time);
  EXPECT_EQ(within.condition.op, CompareOp::GreaterOrEqual);
  EXPECT_EQ(within.condition.number, 12'345'678'901);
  EXPECT_EQ(within.duration_ns, 72'000'000'000);
}

TEST(ScriptParser, Expectations) {
  Command field = parseOne("expect bugStep != -2");
  EXPECT_EQ(field.kind, Kind::Expect);
  // Fatal, since the next line reads through the pointer.
  ASSERT_NE(field.condition.field, nullptr);
  EXPECT_EQ(field.condition.field->name, "bugStep");
  EXPECT_EQ(field.condition.op, CompareOp::NotEqual);
  // A field may be compared with a negative number, while a negative wait is refused.
  EXPECT_EQ(field.condition.number, -2);

  // The quoted text is decoded as for `type`, so this compares with the two codes of the up arrow.
  Command key = parseOne(R"(expect lastKey = "\x00H")");
  EXPECT_EQ(key.condition.text, std::string("\0H", 2));

  // The largest X, Y and colour the parser takes; the table of bad lines below tries 320, 200 and
  // 4, one past each.
  Command pixel = parseOne("expect pixel 319 199 = 3");
  EXPECT_EQ(pixel.kind, Kind::ExpectPixel);
  EXPECT_EQ(pixel.x, 319);
  EXPECT_EQ(pixel.y, 199);
  EXPECT_EQ(pixel.colour, 3);

  // Row comes before column, and both count from 1, where pixel coordinates count from 0.
  Command text = parseOne(R"(expect text 15 15 "P...Play")");
  EXPECT_EQ(text.kind, Kind::ExpectText);
  EXPECT_EQ(text.row, 15);
  EXPECT_EQ(text.column, 15);
  EXPECT_EQ(text.text, "P...Play");
  // One character at column 40 of row 25 just fits. The last column is start + length - 1, so a
  // three-character text at 39 would reach 41 and is refused below.
  EXPECT_EQ(parseOne(R"(expect text 25 40 "x")").column, 40);
}

TEST(ScriptParser, OutputsQuitCommentsAndLineNumbers) {
  const Script script = parseGood(
      "# a comment line\n"
      "\n"
      "screenshot shots/menu.png   # trailing comment\n"
      "   \t\n"
      "dump \"with blank.json\"\r\n"
      "quit\n");
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].kind, Kind::Screenshot);
  EXPECT_EQ(script.commands[0].path, "shots/menu.png");
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(script.commands[1].kind, Kind::Dump);
  EXPECT_EQ(script.commands[1].path, "with blank.json");
  EXPECT_EQ(script.commands[1].line, 5);
  EXPECT_EQ(script.commands[2].kind, Kind::Quit);
  EXPECT_EQ(script.commands[2].line, 6);
}

TEST(ScriptParser, SaveStatesByName) {
  // A name may hold letters, digits, - and _, but no dot. The restore is accepted because its
  // snapshot stands on an earlier line.
  const Script script = parseGood("snapshot before-jump_2\nwait 1\nrestore before-jump_2\n");
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].kind, Kind::Snapshot);
  EXPECT_EQ(script.commands[0].name, "before-jump_2");
  EXPECT_EQ(script.commands[2].kind, Kind::Restore);
  EXPECT_EQ(script.commands[2].name, "before-jump_2");
  EXPECT_TRUE(script.usesSaveStates());
  EXPECT_FALSE(parseGood("wait 1\n").usesSaveStates());

  // Sixteen hex digits fill 64 bits, and upper and lower case give the same value. The result is
  // kept in the condition's hash, apart from number.
  const Command hash = parseOne("expect hash = 0123456789ABCDEF");
  EXPECT_EQ(hash.condition.subject, Condition::Subject::Hash);
  EXPECT_EQ(hash.condition.hash, 0x0123456789abcdefULL);
}

TEST(ScriptParser, EveryBadLineIsReportedWithItsLineNumber) {
  struct Case {
    std::string line;
    std::string message;  // a part of the message
  };
  // Several rows sit just past a limit: ten decimals in a wait, row 26, column 0. The twenty-digit
  // numbers would not fit a 64-bit count of nanoseconds and must be refused rather than wrap.
  // Operators need a blank on both sides, hence `=3`. These are ordinary literals, so a doubled
  // backslash reaches the parser as one.
  const std::vector<Case> cases = {
      {"jump", "unknown command 'jump'"},
      {"\"key\" p", "starts with a command"},
      {"key", "usage: key K"},
      {"key enter", "unknown key 'enter'"},
      {"key pq", "unknown key 'pq'"},
      {"key \"p\"", "unknown key 'p'"},
      {"type p", "usage: type \"TEXT\""},
      {"type \"a\" \"b\"", "usage: type \"TEXT\""},
      {"type \"abc", "no closing quote"},
      {"type \"a\\qb\"", "unknown escape \\q"},
      {"type \"\\x4\"", "\\x needs two hex digits"},
      {"type \"\\xZZ\"", "\\x needs two hex digits"},
      {"type \"ab\\x00\"", "\\x00 starts a two-code key"},
      {"type \"ab\"cd", "followed by a blank"},
      {"wait", "usage: wait SECONDS"},
      {"wait -1", "wait takes seconds"},
      {"wait 1e3", "wait takes seconds"},
      {"wait 1.", "wait takes seconds"},
      {"wait .5", "wait takes seconds"},
      {"wait 0.1234567891", "wait takes seconds"},
      {"wait 1234567890", "wait takes seconds"},
      {"wait 99999999999999999999.5", "wait takes seconds"},
      {"expect time < 99999999999999999999", "time takes seconds"},
      {"expect heroX = 9999999999999999", "heroX takes a whole number"},
      {"wait 2 3", "usage: wait SECONDS"},
      {"frames 0", "frames must be a whole number 1-"},
      {"frames 2.5", "frames must be a whole number"},
      {"until", "NAME OP VALUE"},
      {"until heroX = 3 within", "NAME OP VALUE"},
      {"until heroX = 3 within soon", "within takes seconds"},
      {"expect heroZ = 3", "unknown name 'heroZ'"},
      {"expect heroX == 3", "unknown operator '=='"},
      {"expect heroX =3", "NAME OP VALUE"},
      {"expect heroX = 3.5", "heroX takes a whole number, not '3.5'"},
      {"expect heroX = \"3\"", "heroX takes a whole number"},
      {"expect heroX = 0x10", "heroX takes a whole number"},
      {"expect frame = many", "frame takes a whole number"},
      {"expect time > soon", "time takes seconds"},
      {"expect scene = sector4", "unknown scene 'sector4'"},
      {"expect scene < menu", "scene can only be compared with = or !="},
      {"expect lastKey = p", "lastKey takes a quoted text"},
      {"expect lastKey >= \"p\"", "lastKey can only be compared with = or !="},
      {"expect pixel 320 0 = 1", "X must be a whole number 0-319"},
      {"expect pixel 0 200 = 1", "Y must be a whole number 0-199"},
      {"expect pixel 0 0 = 4", "the colour must be a whole number 0-3"},
      {"expect pixel 0 0 1", "usage: expect pixel X Y = C"},
      {"expect text 26 1 \"a\"", "ROW must be a whole number 1-25"},
      {"expect text 1 0 \"a\"", "COL must be a whole number 1-40"},
      {"expect text 1 1 abc", "usage: expect text ROW COL \"TEXT\""},
      {"expect text 1 1 \"\"", "at least one character"},
      {"expect text 1 39 \"abc\"", "runs past column 40"},
      {"screenshot", "usage: screenshot PATH"},
      {"screenshot a.png b.png", "usage: screenshot PATH"},
      {"screenshot \"a\\x00b.png\"", "a path cannot hold \\x00"},
      {"dump \"\\x00\"", "a path cannot hold \\x00"},
      {"dump \"\"", "usage: dump PATH"},
      {"quit now", "usage: quit"},
      {"snapshot", "usage: snapshot NAME"},
      {"snapshot a b", "usage: snapshot NAME"},
      {"snapshot \"a\"", "usage: snapshot NAME"},
      {"snapshot a.b", "usage: snapshot NAME"},
      {"restore", "usage: restore NAME"},
      {"restore later", "restore later: no snapshot later on an earlier line"},
      {"expect hash = 0123456789abcde", "hash takes 16 hex digits"},
      {"expect hash = \"0123456789abcdef\"", "hash takes 16 hex digits"},
      {"expect hash > 0123456789abcdef", "hash can only be compared with = or !="},
  };
  for (const Case& c : cases) {
    // The bad line sits after two good ones, so its number must be 3.
    std::vector<ScriptError> errors;
    const Script script = parseScript("key p\n# note\n" + c.line + "\nwait 1\n", "t.vxs", errors);
    // One bad line gives exactly one error. The check is fatal because errors[0] is read next, so
    // the first row to fail it ends the whole test and later rows are not tried.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].line, 3) << c.line;
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
        << c.line << "\n  gave: " << errors[0].message << "\n  wanted: " << c.message;
    // `key p` before the bad line and `wait 1` after it both survive: a bad line adds no command
    // and does not stop the parsing.
    EXPECT_EQ(script.commands.size(), 2u) << c.line;
  }
}

TEST(ScriptParser, AByteOrderMarkIsSkippedAndStrayBytesAreShownEscaped) {
  // The three bytes of the UTF-8 mark come before the first word; left in place they would become
  // part of it and `wait` would be unknown.
  const Script script = parseGood("\xEF\xBB\xBFwait 1\n");
  ASSERT_EQ(script.commands.size(), 1u);
  EXPECT_EQ(script.commands[0].kind, Kind::Wait);

  std::vector<ScriptError> errors;
  // ESC followed by [2J clears a terminal's screen, so the message must show the byte as text
  // instead of sending it on.
  parseScript("key \x1b[2J\n", "t.vxs", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].message.starts_with("unknown key '\\x1B[2J' (")) << errors[0].message;
}

TEST(ScriptParser, AMessageQuotingAHugeWordStaysOneShortLine) {
  std::vector<ScriptError> errors;
  // A million characters in one word: the message keeps the start of the word and is cut to at
  // most 240 characters, the dots being its last three.
  parseScript("key " + std::string(1'000'000, 'A') + "\n", "t.vxs", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].message.starts_with("unknown key 'AAAA")) << errors[0].message;
  EXPECT_LE(errors[0].message.size(), 240u);
  EXPECT_TRUE(errors[0].message.ends_with("...")) << errors[0].message;
}

TEST(ScriptParser, StopsAfterItsFirstErrorsAndCountsTheLinesLeft) {
  // A file of nothing but bad lines costs no more than its first errors' messages; the lines
  // after them are counted (blank and comment lines aside), not parsed.
  std::string text = "key p\n";
  for (int line = 0; line < 1000; ++line) text += line % 2 == 0 ? "x\n" : "  \t# a note\n\n";
  std::vector<ScriptError> errors;
  const Script script = parseScript(text + "key p\n", "t.vxs", errors);
  // Fatal, as errors.back() needs a list that is not empty.
  ASSERT_EQ(errors.size(), kErrorsKept);
  EXPECT_EQ(errors.back().line, 2 + 3 * static_cast<int>(kErrorsKept - 1));
  EXPECT_EQ(script.badLines, kErrorsKept);
  // Of the 500 bad lines, those past the limit are left, and the + 1 is the closing `key p`: it is
  // good, but comes after the stop and so is counted without being parsed.
  EXPECT_EQ(script.linesNotChecked, 500 - kErrorsKept + 1);
  EXPECT_EQ(script.commands.size(), 1u);

  // One bad line fewer than the limit: all are parsed, and nothing is left unchecked.
  std::string fewer;
  // Counting from 1 gives kErrorsKept - 1 bad lines.
  for (std::size_t line = 1; line < kErrorsKept; ++line) fewer += "x\n";
  // The list is used again, so it is emptied for the size below to count this parse's errors
  // alone.
  errors.clear();
  EXPECT_EQ(parseScript(fewer + "key p\n", "t.vxs", errors).linesNotChecked, 0u);
  EXPECT_EQ(errors.size(), kErrorsKept - 1);
}

TEST(ScriptParser, CommandsAreReadBackFromTheirLinesWhateverTheLineEnds) {
  // Windows line ends, a last line without one, blank and comment lines between: each command
  // comes back from its own line with its number, as often as it is asked for.
  const Script script = parseGood("key p\r\n\r\n# note\r\nwait 2\r\nscreenshot \"a b.png\"");
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands.lineNumber(1), 4);
  const Command wait = script.commands[1];
  EXPECT_EQ(wait.kind, Kind::Wait);
  EXPECT_EQ(wait.duration_ns, 2'000'000'000);
  EXPECT_EQ(wait.line, 4);
  // The source is the line up to its \n, so the \r of a Windows line end stays in it, though the
  // seconds before it parse as a plain 2.
  EXPECT_EQ(wait.source, "wait 2\r");
  EXPECT_EQ(script.commands[2].path, "a b.png");
  // The first command is read after the third: commands can be asked for in any order.
  EXPECT_EQ(textsOf(script.commands[0].keys), std::vector<std::string>{"p"});
  const Script copy = script;
  int lines = 0;
  // Walks a copy of the script from start to end. The sum 1 + 4 + 5 = 10 would come out different
  // if a command were skipped or read twice.
  for (const Command& command : copy.commands) lines += command.line;
  EXPECT_EQ(lines, 1 + 4 + 5);
}

TEST(ScriptParser, ReportsAllBadLinesInOrder) {
  std::vector<ScriptError> errors;
  parseScript("jump\nkey p\nwait x\n\nexpect heroQ = 1", "t.vxs", errors);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].line, 1);
  EXPECT_EQ(errors[1].line, 3);
  EXPECT_EQ(errors[2].line, 5);
}

}  // namespace
}  // namespace vexar::script
