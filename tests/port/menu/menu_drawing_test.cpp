// The drawn overlay read back cell by cell: the menu's text where the layout puts it, its box
// over the picture with the picture showing around it, "Paused" and the timed message. (The
// menu drawn into PNG files to look at: tools/menu_pictures.cpp.)
#include "port/menu/menu_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pc/screen.h"
#include "overlay_reading.h"
#include "port/menu/standard_pages.h"
#include "tests/port/menu/faithful_menu.h"

namespace vexar::port {
namespace {

using testing::glyphAt;
using testing::inkAt;
using testing::textAt;

// The menu with every standard entry, as a player with faithful settings finds it.
struct MenuFixture : ::testing::Test, FaithfulMenu {};

// The text inside the menu's frame on one row (columns 2-38), trailing blanks removed.
std::string menuRow(const Overlay& overlay, int row) {
  // 37 characters from column 2, so index i of the text is column i + 2 and the frame in columns 1
  // and 39 onwards stays out.
  std::string text = textAt(overlay, row, 2, 37);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The same row as it should read: the pointer, a label from column 5, and `right` ending in
// column 38 (the last column before the frame).
std::string expectedRow(bool chosen, const std::string& label, const std::string& right = {}) {
  // Laid out with the same offset as menuRow: index 1 is column 3 for the pointer, index 3 is
  // column 5 for the label, index 36 is column 38.
  std::string text(37, ' ');
  if (chosen) text[1] = kPointerGlyph;
  text.replace(3, label.size(), label);
  // With an empty `right` this replaces nothing at position 37, the end of the string, which is
  // still a valid position. A six-letter value starts at index 31 and ends at 36.
  text.replace(37 - right.size(), right.size(), right);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(MenuFixture, TheMainPageHasItsEntriesInTheirCellsAndThePointerOnResume) {
  menu.open();
  Overlay overlay;
  drawMenu(menu, overlay);
  EXPECT_EQ(menuRow(overlay, MenuLayout::kTitleRow), std::string(16, ' ') + "VEXAR");
  const char* labels[] = {"Resume",   "Display",   "Sound",     "Controls", "Save / Load / Rewind",
                          "Practice", "Keys help", "Quit VEXAR"};
  for (int i = 0; i < 8; ++i) {
    const int row = MenuLayout::kFirstEntryRow + i;
    EXPECT_EQ(menuRow(overlay, row), expectedRow(i == 0, labels[i])) << row;
    EXPECT_EQ(inkAt(overlay, row, MenuLayout::kLabelColumn), i == 0 ? pc::kWhite : pc::kCyan);
  }
  EXPECT_EQ(menuRow(overlay, MenuLayout::kFirstEntryRow + 8), "");
  EXPECT_EQ(menuRow(overlay, MenuLayout::kStatusRow), "");
}

TEST_F(MenuFixture, TheBoxCoversThePictureButAMarginAndNothingElseIsDrawn) {
  menu.open();
  Overlay overlay;
  drawMenu(menu, overlay);
  for (int y = 0; y < Overlay::kHeight; ++y) {
    for (int x = 0; x < Overlay::kWidth; ++x) {
      const bool inBox = x >= 4 && x < 316 && y >= 4 && y < 196;
      const uint8_t p = overlay.pixel(x, y);
      ASSERT_EQ(p == Overlay::kClear, !inBox) << x << "," << y;
      const bool onFrame = inBox && (x == 4 || x == 315 || y == 4 || y == 195);
      if (onFrame) {
        ASSERT_EQ(p, pc::kCyan) << x << "," << y;
      }
    }
  }

  Overlay closed;
  menu.close();
  drawMenu(menu, closed);
  EXPECT_TRUE(closed.isClear());
}

TEST_F(MenuFixture, SettingsShowTheirValuesOnTheRightInOneFieldThatKeepsTheArrowsStill) {
  openDisplayPage();
  Overlay overlay;
  drawMenu(menu, overlay);
  EXPECT_EQ(menuRow(overlay, MenuLayout::kTitleRow), std::string(15, ' ') + "Display");
  // The field is as wide as the widest value of the page ("cga1-bright", "3200 x 2400").
  EXPECT_EQ(menuRow(overlay, 4), expectedRow(true, "Fullscreen", "<     Off     >"));
  EXPECT_EQ(menuRow(overlay, 5), expectedRow(false, "Scaling", "<    sharp    >"));
  EXPECT_EQ(menuRow(overlay, 6), expectedRow(false, "Window size", "<  960 x 720  >"));
  EXPECT_EQ(menuRow(overlay, 7), expectedRow(false, "Palette", "<    cga1     >"));
  EXPECT_EQ(inkAt(overlay, 7, 29), pc::kWhite);    // the value
  EXPECT_EQ(inkAt(overlay, 7, 24), pc::kMagenta);  // an arrow off the chosen entry
  EXPECT_EQ(inkAt(overlay, 4, 24), pc::kWhite);    // and on it

  // At the ends of its range a number loses the arrow that would lead nowhere.
  windowScale = 10;
  Overlay atMaximum;
  drawMenu(menu, atMaximum);
  EXPECT_EQ(menuRow(atMaximum, 6), expectedRow(false, "Window size", "< 3200 x 2400  "));
  windowScale = 1;
  Overlay atMinimum;
  drawMenu(menu, atMinimum);
  EXPECT_EQ(menuRow(atMinimum, 6), expectedRow(false, "Window size", "   320 x 240  >"));
}

TEST_F(MenuFixture, LongLabelsAndValuesAreCutToFitTheFrame) {
  std::string value = "a-name-much-longer-than-any-other";
  menu.page(kSoundPage)
      .add(MenuEntry::info(std::string(50, 'x'), "detail"))
      .add(MenuEntry::info("Detail", std::string(30, 'y')))
      .add(MenuEntry::choice("A choice with a long label", {value}, bind(value)));
  menu.open();
  menu.act(MenuAction::Down);
  menu.act(MenuAction::Down);
  menu.act(MenuAction::Choose);
  Overlay overlay;
  drawMenu(menu, overlay);
  EXPECT_EQ(menuRow(overlay, 7), expectedRow(false, std::string(27, 'x'), "detail"));
  EXPECT_EQ(menuRow(overlay, 8), expectedRow(false, "Detail", std::string(24, 'y')));
  EXPECT_EQ(menuRow(overlay, 9), expectedRow(false, "A cho", "< a-name-much-longer-than- >"));
  for (int row = 7; row <= 9; ++row) {
    for (int y = 0; y < 8; ++y) {
      EXPECT_EQ(overlay.pixel(315, (row - 1) * 8 + y), pc::kCyan);  // the frame is whole
    }
  }
}

TEST_F(MenuFixture, AStatusTooLongForOneLineWrapsOntoTheNext) {
  menu.open();
  menu.setStatus("Settings cannot be saved until vexar.toml:3 is fixed.");
  Overlay overlay;
  drawMenu(menu, overlay);
  // The first line has 30 characters; adding the next word would make it 43, more than the frame
  // holds, so the break falls at the space before it.
  EXPECT_EQ(menuRow(overlay, MenuLayout::kStatusRow), " Settings cannot be saved until");
  EXPECT_EQ(menuRow(overlay, MenuLayout::kStatusRow + 1), " vexar.toml:3 is fixed.");
}

TEST_F(MenuFixture, ALongPageShowsWhereMoreLies) {
  MenuPage& page = menu.page(kControlsPage);
  for (int i = 0; i < 25; ++i) page.add(MenuEntry::info("Key " + std::to_string(i)));
  menu.open();
  // Three steps from "Resume": Display, Sound, Controls. The ASSERT below stops the test if that
  // order changes, since the rest would then read the wrong page.
  for (int i = 0; i < 3; ++i) menu.act(MenuAction::Down);
  menu.act(MenuAction::Choose);
  ASSERT_EQ(menu.currentPage().id(), kControlsPage);
  Overlay top;
  drawMenu(menu, top);
  // The marks stand one row outside the entries, above the first and below the last, so they never
  // cover an entry. At the top of the page only the lower one may show.
  EXPECT_NE(glyphAt(top, MenuLayout::kFirstEntryRow - 1, MenuLayout::kLastColumn), kMoreAboveGlyph);
  EXPECT_EQ(glyphAt(top, MenuLayout::kLastEntryRow + 1, MenuLayout::kLastColumn), kMoreBelowGlyph);
  // A page of nothing but lines to read has no cursor, so each Down moves the view by one line
  // until the last is shown. 30 presses are more than 25 lines can need.
  for (int i = 0; i < 30; ++i) menu.act(MenuAction::Down);
  Overlay bottom;
  drawMenu(menu, bottom);
  EXPECT_EQ(glyphAt(bottom, MenuLayout::kFirstEntryRow - 1, MenuLayout::kLastColumn),
            kMoreAboveGlyph);
  EXPECT_NE(glyphAt(bottom, MenuLayout::kLastEntryRow + 1, MenuLayout::kLastColumn),
            kMoreBelowGlyph);
  EXPECT_EQ(menuRow(bottom, MenuLayout::kLastEntryRow), expectedRow(false, "Key 24"));
}

TEST(MenuDrawing, PausedIsCentredInItsBox) {
  Overlay overlay;
  drawPaused(overlay);
  EXPECT_EQ(textAt(overlay, 13, 17, 8), " Paused ");
  EXPECT_EQ(overlay.pixel(124, 88), pc::kCyan);  // the box's corners
  EXPECT_EQ(overlay.pixel(195, 111), pc::kCyan);
  EXPECT_EQ(overlay.pixel(123, 100), Overlay::kClear);  // and just outside them
  EXPECT_EQ(overlay.pixel(160, 112), Overlay::kClear);
}

TEST(MenuDrawing, WrappingBreaksAtSpacesAndAfterSlashes) {
  struct Case {
    const char* text;
    std::size_t width;
    std::size_t maxLines;
    std::vector<std::string> lines;
  };
  // A space at a break is dropped, while a slash stays at the end of its line. "/home/a/" has 8
  // characters and "Pictures/" would make 17, over the width of 16, so it moves down. In the last
  // case "three" plus three dots fills the width of 8 exactly.
  const Case cases[] = {
      {"short", 10, 2, {"short"}},
      {"", 10, 2, {}},
      {"one two three", 7, 3, {"one two", "three"}},
      {"/home/a/Pictures/VEXAR/vexar-1.png", 16, 3, {"/home/a/", "Pictures/VEXAR/", "vexar-1.png"}},
      {"abcdefghij", 4, 3, {"abcd", "efgh", "ij"}},           // no place to break: cut
      {"one two three four", 8, 2, {"one two", "three..."}},  // too long: the end says so
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrapText(c.text, c.width, c.maxLines), c.lines) << c.text;
  }
}

TEST(MenuDrawing, TheTimedMessageGoesWhenItsTimeIsUp) {
  TimedMessage message;
  // Times are in nanoseconds. Shown at one second, the message is still there at 2'999'999'999 and
  // gone at 3'000'000'000, so the end of its two seconds is exclusive.
  message.show("/home/player/Pictures/VEXAR/vexar-20250101-120000.png", 1'000'000'000);
  Overlay overlay;
  drawPortOverlay({nullptr, false, &message, 2'999'999'999}, overlay);
  // The path breaks after its last slash, and each line is centred by itself: 28 characters start
  // in column 7, 25 in column 8. The last line stays on row 24, and earlier ones go above it.
  EXPECT_EQ(textAt(overlay, 23, 7, 28), "/home/player/Pictures/VEXAR/");
  EXPECT_EQ(textAt(overlay, 24, 8, 25), "vexar-20250101-120000.png");
  const uint64_t shown = overlay.version();

  drawPortOverlay({nullptr, false, &message, 2'999'999'999}, overlay);  // the same picture
  // Redrawing an equal picture must not count as a change. Clearing the visible plane and drawing
  // on it again would move the version twice.
  EXPECT_EQ(overlay.version(), shown);
  drawPortOverlay({nullptr, false, &message, 3'000'000'000}, overlay);  // two seconds on
  EXPECT_TRUE(overlay.isClear());
  EXPECT_EQ(overlay.version(), shown + 1);
}

TEST_F(MenuFixture, TheOverlayShowsTheMenuOverPausedAndTheMessageOverBoth) {
  TimedMessage message;
  message.show("Saved", 0);
  Overlay overlay;
  // The values are the menu, whether the game is paused, the message and the present time. A
  // closed menu counts as no menu here, so "Paused" is drawn.
  drawPortOverlay({&menu, true, &message, 0}, overlay);
  EXPECT_EQ(textAt(overlay, 13, 18, 6), "Paused");  // the menu is closed
  EXPECT_EQ(textAt(overlay, 24, 18, 5), "Saved");
  menu.open();
  drawPortOverlay({&menu, true, &message, 0}, overlay);
  // The main page has no entry on row 13, so blanks here mean that the menu has taken the place of
  // "Paused".
  EXPECT_EQ(textAt(overlay, 13, 18, 6), "      ");
  EXPECT_EQ(textAt(overlay, 24, 18, 5), "Saved");
}

}  // namespace
}  // namespace vexar::port
