#pragma once

// The TOML text of the settings file as lines and characters: spelling values and keys, finding
// the byte behind a parser's line:column, and the one thing checked before the parser sees a
// file. Nothing here knows which settings exist.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexar::port::toml_text {

// A basic string ("...") with every control character escaped, so that a value always stays
// on its line and never reaches a terminal raw.
std::string quoted(std::string_view text);

// A key as written in a file: bare when it may be (A-Z a-z 0-9 _ -), else quoted.
std::string key(std::string_view name);

// ["SPACE", "pad:a"]
std::string array(const std::vector<std::string>& items);

// A message line as it may go to a terminal: control characters (C0 and C1) and bytes that are
// not UTF-8 become \xHH.
std::string printable(std::string_view text);

// At most `max_bytes` of text (cut on a character boundary), with "..." when cut: for
// messages that quote what a file holds.
std::string shortened(std::string_view text, size_t max_bytes = 60);

// The line where one statement (a line, or the lines of a multi-line array) passes `max_dots`
// dots outside strings and comments, or nothing. A key such as a.a.a... nests one table per
// dot, and the parser takes each level on the stack; the nesting of values ([[[...]]],
// {a={a=...}}) it limits itself.
std::optional<int> nestingTooDeepAt(std::string_view text, int max_dots);

// Lines of a text, numbered from 1 as the parser numbers them, with its columns counted in
// characters (UTF-8 code points) from 1, after the byte-order mark if the text has one.
class Lines {
 public:
  explicit Lines(std::string_view text);

  int count() const { return int(starts_.size()); }
  // Byte offset of the start of a line; count() + 1 gives the end of the text.
  size_t start(int line) const;
  // Byte offset just past a line's content, before its "\n" or "\r\n".
  size_t contentEnd(int line) const;
  // Byte offset just past a line's end of line (the start of the next line).
  size_t end(int line) const;
  // Byte offset of a line:column position; a column past the line's content gives its end.
  size_t offset(int line, int column) const;
  // The end of line the text uses ("\r\n" when its first line ends so, else "\n").
  std::string_view newline() const { return newline_; }
  // The spaces and tabs a line starts with.
  std::string_view indent(int line) const;

 private:
  std::string_view text_;
  std::vector<size_t> starts_;
  std::string_view newline_ = "\n";
};

}  // namespace vexar::port::toml_text
