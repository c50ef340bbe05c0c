// Text on the 40 x 25 grid: glyph cells, the text colour, the cursor and its wrap, no scrolling.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/pc/pc_font.h"
#include "game/pc/platform_error.h"
#include "game/pc/screen.h"
#include "tests/kit/pictures.h"

namespace vexar::pc {
namespace {

using testing::OpenScreen;

// The cell (row, column) as it should look with `code` printed in `colour`.
void expectGlyph(const Screen& screen, int row, int column, unsigned char code, int colour) {
  // Rows and columns count from 1 while pixels count from 0, so the cell at row 4, column 2 starts
  // at pixel (8, 24). Bit 0x80 of a font byte is the leftmost pixel. A failed ASSERT_EQ leaves
  // this helper but not the calling test, so a wrong cell reports its first bad pixel and the test
  // goes on.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = (kPcFont[code][static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      ASSERT_EQ(screen.pixel(8 * (column - 1) + x, 8 * (row - 1) + y), on ? colour : kBlack)
          << "code " << int{code} << " at row " << row << " column " << column << ", pixel " << x
          << "," << y;
    }
  }
}

struct Cursor {
  int row, column;
  bool operator==(const Cursor&) const = default;
};

Cursor cursorOf(const Screen& screen) { return {screen.textRow(), screen.textColumn()}; }

TEST(ScreenText, PrintsWholeCellsInTheTextColour) {
  OpenScreen pc;
  // A non-uniform background lets the checks below tell an untouched pixel from a cleared one.
  testing::fillWithPattern(pc.screen);
  pc.screen.locateText(4, 2);
  pc.screen.setTextColour(kCyan);
  // Codes 16 and 17 must print as glyphs, not act as control characters. The three cells cover x
  // from 8 to 31, which makes 7 and 32 the nearest pixels outside.
  pc.screen.printText("A\x10\x11", false);
  expectGlyph(pc.screen, 4, 2, 'A', kCyan);
  expectGlyph(pc.screen, 4, 3, 16, kCyan);
  expectGlyph(pc.screen, 4, 4, 17, kCyan);
  // The cells around keep the pattern: the pixel left of the first cell and right of the last.
  EXPECT_EQ(pc.screen.pixel(7, 24), (7 * 7 + 24 * 3 + 7 / 5) % 4);
  EXPECT_EQ(pc.screen.pixel(32, 24), (32 * 7 + 24 * 3 + 32 / 5) % 4);

  // The colour persists for later prints, and a space blanks a cell showing a glyph.
  pc.screen.locateText(4, 2);
  pc.screen.printText(" ", false);
  expectGlyph(pc.screen, 4, 2, ' ', kCyan);
  // The glyph check above trusts the font's own entry for the space; this loop shows that the
  // whole cell is black whatever that entry holds.
  for (int y = 24; y < 32; ++y) {
    for (int x = 8; x < 16; ++x) ASSERT_EQ(pc.screen.pixel(x, y), kBlack);
  }
}

TEST(ScreenText, ColourIsTakenModuloFourAndSurvivesClearButNotOpen) {
  OpenScreen pc;
  // The remainder of -1 by 4 is -1 in C++, so the expected 3 needs negative colours wrapped
  // upwards.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {3, 3}, {6, 2}, {-1, 3}, {9, 1}};
  for (const auto& [given, kept] : cases) {
    pc.screen.setTextColour(given);
    EXPECT_EQ(pc.screen.textColour(), kept) << given;
  }
  pc.screen.setTextColour(kMagenta);
  pc.screen.locateText(10, 10);
  pc.screen.clearScreen();
  EXPECT_EQ(pc.screen.textColour(), kMagenta);
  EXPECT_EQ(cursorOf(pc.screen), (Cursor{1, 1}));
  // clearScreen has already homed the cursor, so it is moved away again; otherwise the last check
  // would pass even if openScreen left it alone.
  pc.screen.locateText(10, 10);
  pc.screen.openScreen();
  EXPECT_EQ(pc.screen.textColour(), kWhite);
  EXPECT_EQ(cursorOf(pc.screen), (Cursor{1, 1}));
}

// The prints run in order from `start`, and the cursor is compared after the last one. An end
// column of 41 means the row is full and the wrap is still pending.
struct CursorCase {
  const char* name;
  Cursor start;
  std::vector<std::pair<std::string, bool>> prints;  // text, end of line
  Cursor end;
};

TEST(ScreenText, CursorMovesWrapsAndEndsLines) {
  // The wrap waits for the next character: "ABC" from (1, 39) fills columns 39 and 40, then C goes
  // to (2, 1) and leaves the cursor at (2, 2). Ending a line uses up a pending wrap, so ten
  // characters from (7, 31) end at (8, 1), not (9, 1).
  const std::vector<CursorCase> cases = {
      {"one column per character", {3, 5}, {{"Score", false}}, {3, 10}},
      {"ending the line", {3, 5}, {{"Score", true}}, {4, 1}},
      {"ending an empty line", {3, 5}, {{"", true}, {"", true}}, {5, 1}},
      {"wrap after column 40 before the next character", {1, 39}, {{"ABC", false}}, {2, 2}},
      {"filling column 40 leaves the cursor past the end of the row",
       {7, 40},
       {{"x", false}},
       {7, 41}},
      {"ending the line right after column 40 moves one row, not two",
       {7, 31},
       {{"0123456789", true}},
       {8, 1}},
      {"a second print goes on from the cursor",
       {25, 10},
       {{"Menu.../", false}, {"\x11--/", false}},
       {25, 22}},
      {"no scroll at row 25 column 40", {25, 21}, {{"                   /", false}}, {25, 41}},
      {"ending the line right after row 25 column 40 changes nothing",
       {25, 40},
       {{"/", true}, {"", true}},
       {25, 41}},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenScreen pc;
    pc.screen.locateText(c.start.row, c.start.column);
    for (const auto& [text, endLine] : c.prints) pc.screen.printText(text, endLine);
    EXPECT_EQ(cursorOf(pc.screen), c.end);
  }
}

TEST(ScreenText, WrappedTextLandsInTheNextRowAndTheLastCellNeverScrolls) {
  OpenScreen pc;
  pc.screen.locateText(24, 39);
  pc.screen.printText("ABCD", false);
  expectGlyph(pc.screen, 24, 39, 'A', kWhite);
  expectGlyph(pc.screen, 24, 40, 'B', kWhite);
  expectGlyph(pc.screen, 25, 1, 'C', kWhite);
  expectGlyph(pc.screen, 25, 2, 'D', kWhite);

  // The information pages' bottom prompt fills row 25 up to column 40 without ending the line:
  // nothing moves up.
  pc.screen.locateText(25, 10);
  // These 27 characters fill columns 10 to 36, so the next four take 37 to 40 and leave the cursor
  // at column 41.
  pc.screen.printText("                   Menu.../", false);
  pc.screen.printText("\x11--/", false);
  pc.screen.printText("", true);
  // A scroll would have moved A up to row 23 and C up to row 24.
  expectGlyph(pc.screen, 24, 39, 'A', kWhite);
  expectGlyph(pc.screen, 25, 1, 'C', kWhite);
  expectGlyph(pc.screen, 25, 37, 17, kWhite);
  expectGlyph(pc.screen, 25, 40, '/', kWhite);
}

TEST(ScreenText, AnythingThatWouldScrollIsAnError) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> call;
  };
  const std::vector<Case> cases = {
      {"a character after row 25 column 40",
       [](Screen& s) {
         s.locateText(25, 40);
         s.printText("/", false);
         s.printText("x", false);
       }},
      {"a text running past the last cell",
       [](Screen& s) {
         // The letters a, b and c fill columns 38 to 40; d has no cell left.
         s.locateText(25, 38);
         s.printText("abcd", false);
       }},
      {"ending a line on row 25",
       [](Screen& s) {
         s.locateText(25, 1);
         s.printText("abc", true);
       }},
      {"ending an empty line on row 25",
       [](Screen& s) {
         // The column matters: at 41 the same call is absorbed by the full row, but from 39 it
         // would need a row 26.
         s.locateText(25, 39);
         s.printText("", true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenScreen pc;
    pc.screen.locateText(1, 1);
    // Text in the top row acts as a marker: a scroll before the throw would push it off the
    // screen.
    pc.screen.printText("top", false);
    EXPECT_THROW(c.call(pc.screen), PlatformError);
    expectGlyph(pc.screen, 1, 1, 't', kWhite);
  }
}

}  // namespace
}  // namespace vexar::pc
