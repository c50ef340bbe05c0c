// Text from outside the program as messages print it: no control character reaches the
// terminal, and readable text (UTF-8 names) stays readable.
#include "port/files/printable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexar::port::files {
namespace {

TEST(Printable, WritesOutEveryControlCharacterAndKeepsReadableText) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"/home/ada/shots", "/home/ada/shots"},
      {"a\x1b[2Jb", "a\\x1b[2Jb"},                  // a terminal's escape
      {"one\ntwo\r\tthree", "one\\ntwo\\r\\tthree"},  // one message stays one line
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},  // C1's CSI, as UTF-8: some terminals obey it
      {"\x9b" "31m", "\\x9b31m"},            // and as a byte of its own
      {"\xce\xb1\xce\xb2 \xf0\x9f\x8e\xae", "\xce\xb1\xce\xb2 \xf0\x9f\x8e\xae"},  // Greek, an emoji
      {"\xc0\xaf", "\\xc0\\xaf"},            // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},   // a surrogate
      {"cut\xe2\x82", "cut\\xe2\\x82"},      // a character cut short
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace vexar::port::files
