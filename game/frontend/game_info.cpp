// The two information pages shown from the menu: the story, with small pictures of the hero, a
// bug and a disk code set into its text, and the keys. Only Enter turns a page; other keys are
// read and ignored, and nothing moves meanwhile.
#include <span>
#include <string_view>

#include "game/frontend/private/screen_names.h"
#include "game/frontend/texts.h"
#include "game/pc/keyboard.h"
#include "game/pc/wipes.h"

namespace vexar {

namespace {

constexpr int kPageColumn = 10;

// One piece of a page: printed at column 10 of its row when `row` is set, else right after the
// piece before it.
struct Piece {
  int row = 0;  // 0: carry on in the same row
  int colour = kWhite;
  std::string_view text;
};

// Rows 9 and 10 carry the hero's name spelt out as an acronym across the row break.
constexpr Piece kStoryPage[] = {
    {9, kCyan, "    VEXAR( )is  an  "},
    {0, kCyan, texts::kAcronymEndOfRow9},
    {10, kMagenta, texts::kAcronymStartOfRow10},
    {0, kMagenta, "  He is trapped"},
    {11, kWhite, "in  the   depths  of   DOS  and"},
    {12, kCyan, "desperately  wants to escape to"},
    {13, kMagenta, "to the freedom of the A>."},
    {14, kWhite, "    To escape he must fight his"},
    {15, kCyan, "way through the corrupted areas"},
    {16, kMagenta, "of DOS , avoiding  bugs ( ) and"},
    {17, kWhite, "collecting vital disk codes ( )"},
    {18, kCyan, "to enable  him  to vaporise  to"},
    {19, kMagenta, "other DOS sectors."},
    {20, kWhite, "    There are three DOS sectors"},
    {21, kCyan, "in all, the third  being the A>"},
    {22, kMagenta, "control  centre  which  finally"},
    {23, kWhite, "leads to the A prompt."},
    {25, kWhite, "                   More.../"},
    {0, kWhite, texts::kLeftTriangle},
    {0, kWhite, "--/"},
};

constexpr Piece kKeysPage[] = {
    {10, kMagenta, "Keys..."},
    {12, kCyan, "Right         -  "},
    {0, kWhite, "P"},
    {13, kCyan, "Left          -  "},
    {0, kWhite, "O"},
    {14, kCyan, "Right 1 step  -  "},
    {0, kWhite, "W"},
    {15, kCyan, "Left  1 step  -  "},
    {0, kWhite, "Q"},
    {17, kCyan, "Vaporize      -  "},
    {0, kWhite, "(SPACE) Bar"},
    {18, kCyan, "Jump          -  "},
    {0, kWhite, "(SPACE) Bar"},
    {22, kMagenta, "Note: You can only vaporize in"},
    {23, kMagenta, "Vapor Chambers."},
    {25, kWhite, "                   Menu.../"},
    {0, kWhite, texts::kLeftTriangle},
    {0, kWhite, "--/"},
};

// Prints a page's pieces without ending a line: the last one ends in column 40 of row 25, and
// a line end there would scroll the screen.
void printPage(pc::Screen& screen, std::span<const Piece> page) {
  for (const Piece& piece : page) {
    screen.setTextColour(piece.colour);
    if (piece.row != 0) screen.locateText(piece.row, kPageColumn);
    screen.printText(piece.text, false);
  }
}

// The line under the bottom prompt.
void underlinePrompt(pc::Screen& screen) { screen.drawLine(200, 199, 319, 199, kMagenta); }

void waitForEnter(Game& game) {
  while (game.pc.keyboard.readKey() != pc::keys::kEnter) {
  }
}

}  // namespace

void drawInfoHeader(Game& game) {
  pc::Screen& screen = game.pc.screen;
  pc::wipePlayArea(screen);
  screen.setTextColour(kWhite);
  screen.locateText(7, kPageColumn);
  screen.printText("VEXAR Game Info  ", false);
  for (int i = 0; i < 3; ++i) screen.printText(texts::kRightTriangle, false);
  screen.printText("", true);
  screen.drawLine(70, 56, 270, 56, kCyan);
  screen.printText("", true);
}

Scene showGameInfo(Game& game) {
  pc::Screen& screen = game.pc.screen;

  drawInfoHeader(game);
  printPage(screen, kStoryPage);
  underlinePrompt(screen);
  screen.putBlock(152, 62, game.images.heroRightImage, PutAction::Set);
  screen.putBlock(304, 127, game.images.diskImage, PutAction::Set);
  screen.putBlock(272, 119, game.images.bugImage, PutAction::Set);
  waitForEnter(game);

  drawInfoHeader(game);
  printPage(screen, kKeysPage);
  underlinePrompt(screen);
  waitForEnter(game);

  pc::wipePlayArea(screen);
  return Scene::Menu;
}

}  // namespace vexar
