// The character-level pieces under the settings file: the nesting check before parsing,
// messages safe for a terminal, and line:column positions.

#include "port/settings/private/toml_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace vexar::port::toml_text {
namespace {

std::string dots(size_t count) { return std::string(count, '.'); }

std::string dotted(size_t parts) {
  std::string key = "a";
  for (size_t i = 1; i < parts; ++i) key += ".a";
  return key;
}

// Only dots that can open tables count, and only within one statement.
TEST(NestingTooDeepAt, CountsDotsThatCanNest) {
  const struct {
    const char* name;
    std::string text;
    std::optional<int> line;
  } cases[] = {
      {"at the limit", dotted(9) + " = 1\n", std::nullopt},
      {"past the limit", "x = 1\n" + dotted(10) + " = 1\n", 2},
      {"header", "\n\n[" + dotted(10) + "]\n", 3},
      {"each line apart", dotted(9) + " = 1\n" + dotted(9) + " = 1\n", std::nullopt},
      {"comment", "# " + dots(100) + "\nx = 1 # " + dots(100) + "\n", std::nullopt},
      {"strings", "a = \"" + dots(100) + "\"\nb = '" + dots(100) + "'\n", std::nullopt},
      {"escaped quote", "a = \"\\\"" + dots(100) + "\"\n", std::nullopt},
      {"multi-line strings",
       "a = \"\"\"\n" + dots(100) + "\n\"\"\"\nb = '''\n" + dots(100) + "\n'''\n", std::nullopt},
      {"dots after a string", "a = \"x\" " + dots(10) + "\n", 1},
      // A multi-line array is one statement: its inline tables nest inside each other.
      {"multi-line array", "x = [\n{" + dotted(5) + " = [\n{" + dotted(6) + " = 1}]}]\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nestingTooDeepAt(c.text, 8), c.line);
  }
}

TEST(Printable, EscapesControlsAndBrokenUtf8) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain: \"é€😀\"", "plain: \"é€😀\""},
      {"\x1b[2J\r\n\t\x7f", "\\x1B[2J\\x0D\\x0A\\x09\\x7F"},
      {"\xC2\x9B"
       "31m",
       "\\xC2\\x9B31m"},  // C1 control, as UTF-8
      {"\x9B"
       "31m",
       "\\x9B31m"},  // C1 control, a raw byte
      {"\xC0\xAF \xED\xA0\x80 \xF5\x80\x80\x80 \xE2\x82",
       "\\xC0\\xAF \\xED\\xA0\\x80 "
       "\\xF5\\x80\\x80\\x80 \\xE2\\x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown);
}

TEST(Quoted, EscapesWhatABasicStringMust) {
  EXPECT_EQ(quoted("a\"b\\c\td\ne\x01\x7f é"), "\"a\\\"b\\\\c\\td\\ne\\u0001\\u007F é\"");
  EXPECT_EQ(key("left_key-2"), "left_key-2");
  EXPECT_EQ(key("left key"), "\"left key\"");
  EXPECT_EQ(key(""), "\"\"");
  EXPECT_EQ(shortened("ééé", 3), "é...");  // never half a character
}

TEST(Lines, PositionsCountCharactersFromOne) {
  const std::string text =
      "\xEF\xBB\xBF"
      "ab\r\n\xC3\xA9x = 1\n\nlast";
  const Lines lines(text);
  EXPECT_EQ(lines.count(), 4);
  EXPECT_EQ(lines.newline(), "\r\n");
  EXPECT_EQ(lines.offset(1, 1), 3u);  // after the byte-order mark
  EXPECT_EQ(lines.offset(1, 3), 5u);  // the end of "ab", before "\r\n"
  EXPECT_EQ(lines.offset(1, 9), 5u);  // past the end stays at the end
  EXPECT_EQ(lines.offset(2, 2), 9u);  // after the two bytes of "é"
  EXPECT_EQ(lines.contentEnd(2), 14u);
  EXPECT_EQ(lines.end(2), 15u);
  EXPECT_EQ(lines.start(4), 16u);
  EXPECT_EQ(lines.end(4), text.size());
  EXPECT_EQ(Lines("").count(), 0);
  EXPECT_EQ(Lines("a\n").count(), 1);
}

}  // namespace
}  // namespace vexar::port::toml_text
