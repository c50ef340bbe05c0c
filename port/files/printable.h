#pragma once

// Text from outside the program (a path, a date read from a file, a reason with such a path in
// it) as a message prints it: a terminal must never receive its control characters, which could
// move the cursor, change colours or split one message into two lines.

#include <string>
#include <string_view>

namespace vexar::port::files {

// `text` with each control character written out: \n, \r, \t, and \xHH for the others (ESC is
// \x1b), DEL and the C1 controls; a backslash stays as it is. A byte that starts no UTF-8
// character is \xHH too; well-formed UTF-8 (a name in Greek, an emoji) is kept.
std::string printable(std::string_view text);

// The line of a file that cannot be read or written: `vexar: cannot WHAT PATH: REASON`, the path
// and the reason as printable() writes them.
std::string cannot(std::string_view what, std::string_view path, std::string_view reason);

}  // namespace vexar::port::files
