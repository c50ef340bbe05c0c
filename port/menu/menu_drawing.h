#pragma once

// How the port's overlay looks: the menu, "Paused" and a timed message, drawn in the game's
// four colours (0 black, 1 cyan, 2 magenta, 3 white) and the PC's 8 x 8 font, on the 40 x 25
// text grid of the game's own screens.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "port/menu/overlay.h"
#include "port/menu/port_menu.h"
#include "port/menu/practice_view.h"
#include "port/menu/timed_message.h"

namespace vexar::port {

// Where the menu's parts are on the text grid (rows and columns counted from 1).
struct MenuLayout {
  static constexpr int kTitleRow = 2;
  static constexpr int kFirstEntryRow = 4;
  static constexpr int kLastEntryRow =
      kFirstEntryRow + static_cast<int>(PortMenu::kVisibleEntries) - 1;
  static constexpr int kStatusRow = 23;  // and the row below, for a status too long for one
  static constexpr int kMarkerColumn = 3;
  static constexpr int kLabelColumn = 5;
  static constexpr int kHeadingColumn = 3;
  static constexpr int kLastColumn = 38;       // values end here
  static constexpr int kMaxValueColumns = 24;  // a longer value is cut, the label keeps room
  static constexpr int kStatusColumns = kLastColumn - kMarkerColumn + 1;
};
static_assert(MenuLayout::kLastEntryRow < MenuLayout::kStatusRow - 1,
              "the entries, a rule and the status fit the 25 rows");

// The glyphs the menu marks things with: the game's own pointer, and the font's triangles.
inline constexpr char kPointerGlyph = '\x10';    // right-pointing triangle: the chosen entry
inline constexpr char kMoreAboveGlyph = '\x1E';  // up-pointing triangle: the page scrolls up
inline constexpr char kMoreBelowGlyph = '\x1F';  // down-pointing triangle: and down

// The open menu's current page in a framed box over the whole picture; nothing when closed.
void drawMenu(const PortMenu& menu, Overlay& overlay);

// "Paused", boxed and centred over the picture, so it reads on any picture.
void drawPaused(Overlay& overlay);

// The message while it is shown, centred in a box near the bottom, wrapped over up to three
// lines (a long path breaks after a '/').
void drawTimedMessage(const TimedMessage& message, int64_t now_ns, Overlay& overlay);

// `text` cut into lines of at most `width` characters, at spaces or after '/' where it can,
// and at most `maxLines` of them (the last cut short with "...").
std::vector<std::string> wrapText(std::string_view text, std::size_t width, std::size_t maxLines);

// Everything the port shows over the picture at one moment.
struct OverlayContent {
  const PortMenu* menu = nullptr;         // drawn while open
  bool paused = false;                    // "Paused" (not while the menu is open over it)
  const TimedMessage* message = nullptr;  // drawn while shown, above the rest
  int64_t now_ns = 0;                     // the message's clock
  const PracticeView* practice = nullptr;  // under the rest (practice_view.h)
};

// Replaces what `overlay` shows by `content`. The overlay's version moves only if a pixel
// changed, so calling this on every pass of the pacer costs no present.
void drawPortOverlay(const OverlayContent& content, Overlay& overlay);

}  // namespace vexar::port
