#pragma once

#include <array>
#include <string_view>

// The front end's own wording. Each text keeps the row, colour and length its place on the
// screen needs: a text of exactly 40 characters fills its row, and the next one then starts at
// column 1 of the following row without a line end, so a wrong length shifts everything after it.
namespace vexar::texts {

// Codes 16 and 17 of the PC character set: the right- and left-pointing triangles.
inline constexpr std::string_view kRightTriangle = "\x10";
inline constexpr std::string_view kLeftTriangle = "\x11";

// ---- The credits screen ----

// Row 7, white, 38 characters: the game's name, its version and its maker.
inline constexpr std::string_view kCreditLine = "VEXAR  Version 1.00  by the VEXAR team";

// Rows 9-11 in white, magenta and cyan: 40, 40 and 18 characters.
inline constexpr std::array<std::string_view, 3> kShareNotice = {
    "VEXAR is free to copy: pass it on to all",
    "your friends, clubs and bulletin boards,",
    "everywhere. Enjoy!",
};

// Rows 12-15 in white, magenta, cyan and white: 40, 40, 40 and 39 characters.
inline constexpr std::array<std::string_view, 4> kFeedbackNotice = {
    "If you enjoy the game, share it with the",
    "friends you play with and please tell us",
    "what you think of it: every word we hear",
    "helps the VEXAR team make the next one.",
};

// Rows 17-19, white, 40 characters each.
inline constexpr std::array<std::string_view, 3> kCreditLines = {
    "    VEXAR  - a journey through DOS -    ",
    "    written, drawn and scored by the    ",
    "               VEXAR team               ",
};

// Row 22, cyan, 39 characters.
inline constexpr std::string_view kReleaseLine = "VEXAR 1.00, first release: share freely";

// ---- The options menu ----

// Row 21 from column 11, white, 25 characters.
inline constexpr std::string_view kMenuCreditLine = "VEXAR, a game of DOS bugs";
// Row 22 from column 11: a label of 18 characters in magenta, then a name of 10 in white.
inline constexpr std::string_view kMenuCreditLabel = "Programmed by the ";
inline constexpr std::string_view kMenuCreditName = "VEXAR team";

// ---- The story page ----

// The hero's name spelt out as an acronym: the last 11 characters of row 9 and the first 16 of
// row 10, so that both rows keep 31 characters.
inline constexpr std::string_view kAcronymEndOfRow9 = "old (VEX)ed";
inline constexpr std::string_view kAcronymStartOfRow10 = "(A)ngry (R)obot.";

}  // namespace vexar::texts
