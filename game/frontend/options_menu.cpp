// The options menu: the program's home screen. It is drawn into the two free areas of the
// frame, keeps a hero and a bug walking along its floor and a chevron flashing in the status
// column, and leaves for the information pages, a new game, or the end of the program.
#include <optional>
#include <string_view>

#include "game/frontend/private/screen_names.h"
#include "game/frontend/texts.h"
#include "game/pc/keyboard.h"

namespace vexar {

namespace {

constexpr int kSoundRow = 12;
constexpr int kSpeedRow = 13;
constexpr int kGameInfoRow = 14;
constexpr int kPlayRow = 15;
constexpr int kPointerColumn = 13;
constexpr int kItemColumn = 15;

constexpr int kIdleCount = 5;
constexpr int kWalkY = 184;
constexpr int kWalkStep = 2;
constexpr int kWalkRightmostX = 310;  // a figure going past it starts again at the left
constexpr int kWalkRestartX = 70;

// The chevron: three pairs of lines meeting in a point, outer, middle and inner.
struct ChevronPair {
  int tip_x = 0;
  int top_y = 0;
  int bottom_y = 0;
};
constexpr ChevronPair kOuterPair{35, 50, 180};
constexpr ChevronPair kMiddlePair{20, 75, 155};
constexpr ChevronPair kInnerPair{7, 100, 130};
constexpr int kChevronTipY = 115;
constexpr int kChevronLastTick = 8;

void drawChevronPair(pc::Screen& screen, const ChevronPair& pair, int colour) {
  screen.drawLine(0, pair.top_y, pair.tip_x, kChevronTipY, colour);
  screen.drawLine(pair.tip_x, kChevronTipY, 0, pair.bottom_y, colour);
}

// One menu row: the hot key in white, "..." in magenta, the caption in cyan and, for the two
// settings, the value in white. The text colour is left white.
void printItem(pc::Screen& screen, int row, int column, std::string_view hotKey,
               std::string_view caption, std::string_view value = {}) {
  screen.locateText(row, column);
  screen.setTextColour(kWhite);
  screen.printText(hotKey, false);
  screen.setTextColour(kMagenta);
  screen.printText("...", false);
  screen.setTextColour(kCyan);
  screen.printText(caption, false);
  screen.setTextColour(kWhite);
  screen.printText(value, true);
}

// The two settings' rows; each value ends in column 40.
void printSoundRow(pc::Screen& screen, int soundEffectsOn) {
  if (soundEffectsOn == 0) {
    printItem(screen, kSoundRow, kItemColumn, "E", "Sound Effects      ", "Off");
  } else {
    printItem(screen, kSoundRow, kItemColumn, "E", "Sound Effects       ", "On");
  }
}

void printSpeedRow(pc::Screen& screen, int gameSpeed) {
  printItem(screen, kSpeedRow, kItemColumn, "S", "Speed             ",
            gameSpeed == 1 ? "Slow" : "Fast");
}

void printPointer(pc::Screen& screen, int row) {
  screen.locateText(row, kPointerColumn);
  screen.printText(texts::kRightTriangle, true);
}

void erasePointer(pc::Screen& screen, int row) {
  screen.locateText(row, kPointerColumn);
  screen.printText(" ", true);
}

struct MenuAnimation {
  int menuHeroX = 100;
  int menuBugX = 80;
  int chevronOuterColour = kCyan;
  int chevronMiddleColour = kMagenta;
  int chevronInnerColour = kCyan;
  int chevronTick = 0;
};

void drawMenu(Game& game) {
  pc::Screen& screen = game.pc.screen;
  GameState& state = game.state;

  // This corner of the status column is black: two 8 x 9 erasers for the walkers.
  screen.captureBlock(0, 190, 7, 198, game.images.heroBackground);
  screen.captureBlock(0, 190, 7, 198, game.images.bugBackground);

  // The letters K, V and R down the status column, in the text colour, white on entry.
  screen.locateText(9, 1);
  screen.printText("K", false);
  screen.locateText(15, 4);
  screen.printText("V", false);
  screen.locateText(21, 1);
  screen.printText("R", false);

  drawChevronPair(screen, kOuterPair, kCyan);
  drawChevronPair(screen, kMiddlePair, kMagenta);
  drawChevronPair(screen, kInnerPair, kCyan);

  screen.setTextColour(kWhite);
  state.quitToMenu = 0;

  screen.locateText(8, 15);
  screen.printText("Vexar Game Options", true);
  screen.drawLine(112, 64, 272, 64, kMagenta);

  if (state.soundEffectsOn == 0) printSoundRow(screen, 0);
  if (state.gameSpeed == 1) printSpeedRow(screen, 1);
  if (state.soundEffectsOn == 1) printSoundRow(screen, 1);
  if (state.gameSpeed == 2) printSpeedRow(screen, 2);
  printItem(screen, kGameInfoRow, kItemColumn, "I", "Game Info");
  printItem(screen, kPlayRow, kItemColumn, "P", "Play");
  printItem(screen, 16, 13, "esc", "Exit to DOS");

  screen.setTextColour(kWhite);
  screen.locateText(19, 11);
  screen.printText(" Hit ", false);
  screen.setTextColour(kMagenta);
  screen.printText(texts::kLeftTriangle, false);
  screen.printText("--/", false);
  screen.setTextColour(kWhite);
  screen.printText(" to select option...", true);

  screen.locateText(21, 11);
  screen.printText(texts::kMenuCreditLine, true);
  screen.locateText(22, 11);
  screen.setTextColour(kMagenta);
  screen.printText(texts::kMenuCreditLabel, false);
  screen.setTextColour(kWhite);
  screen.printText(texts::kMenuCreditName, true);

  // From here on the text colour stays magenta: the pointer and nothing else is printed in it.
  screen.setTextColour(kMagenta);
  printPointer(screen, state.menuCursorRow);

  for (int y : {193, 194, 196, 199}) screen.drawLine(67, y, 319, y, kMagenta);
}

// Up (-1) or down (+1), cycling through rows 12 to 15.
void movePointer(Game& game, int direction) {
  pc::Screen& screen = game.pc.screen;
  int& row = game.state.menuCursorRow;
  erasePointer(screen, row);
  row += direction;
  if (row < kSoundRow) row = kPlayRow;
  if (row > kPlayRow) row = kSoundRow;
  printPointer(screen, row);
}

void putPointerOn(Game& game, int row) {
  pc::Screen& screen = game.pc.screen;
  for (int r = kSoundRow; r <= kPlayRow; ++r) erasePointer(screen, r);
  printPointer(screen, row);
  game.state.menuCursorRow = row;
}

// Selects the item under the pointer: a toggle reprints its row and stays in the menu (no
// scene); Game Info and Play leave it.
std::optional<Scene> selectItem(Game& game) {
  pc::Screen& screen = game.pc.screen;
  GameState& state = game.state;
  switch (state.menuCursorRow) {
    case kSoundRow:
      state.soundEffectsOn = state.soundEffectsOn == 1 ? 0 : 1;
      printSoundRow(screen, state.soundEffectsOn);
      screen.setTextColour(kMagenta);
      return std::nullopt;
    case kSpeedRow:
      state.gameSpeed = state.gameSpeed == 1 ? 2 : 1;
      printSpeedRow(screen, state.gameSpeed);
      screen.setTextColour(kMagenta);
      return std::nullopt;
    case kGameInfoRow:
      return Scene::GameInfo;
    case kPlayRow:
      screen.setTextColour(kWhite);  // every screen is entered with white text
      return Scene::NewGame;
    default:
      return std::nullopt;
  }
}

// The row a letter key puts the pointer on, tested in the order e, E, p, P, s, S, i, I.
std::optional<int> rowOfLetter(const std::string& key) {
  if (key == "e" || key == "E") return kSoundRow;
  if (key == "p" || key == "P") return kPlayRow;
  if (key == "s" || key == "S") return kSpeedRow;
  if (key == "i" || key == "I") return kGameInfoRow;
  return std::nullopt;
}

int nextWalkX(int x) {
  x += kWalkStep;
  return x > kWalkRightmostX ? kWalkRestartX : x;
}

void animate(Game& game, MenuAnimation& anim) {
  pc::Screen& screen = game.pc.screen;
  Images& images = game.images;

  screen.putBlock(anim.menuHeroX, kWalkY, images.heroBackground, PutAction::Set);
  screen.putBlock(anim.menuBugX, kWalkY, images.bugBackground, PutAction::Set);
  anim.menuHeroX = nextWalkX(anim.menuHeroX);
  anim.menuBugX = nextWalkX(anim.menuBugX);
  screen.putBlock(anim.menuHeroX, kWalkY, images.heroRightImage, PutAction::Set);
  screen.putBlock(anim.menuBugX, kWalkY, images.bugImage, PutAction::Set);

  drawChevronPair(screen, kOuterPair, anim.chevronOuterColour);
  drawChevronPair(screen, kMiddlePair, anim.chevronMiddleColour);
  drawChevronPair(screen, kInnerPair, anim.chevronInnerColour);

  // Every ninth pass each pair moves on one colour, cyan to magenta and magenta to cyan.
  if (anim.chevronTick == kChevronLastTick) {
    ++anim.chevronOuterColour;
    ++anim.chevronMiddleColour;
    ++anim.chevronInnerColour;
  }
  if (++anim.chevronTick == kChevronLastTick + 1) anim.chevronTick = 0;
  for (int* colour :
       {&anim.chevronOuterColour, &anim.chevronMiddleColour, &anim.chevronInnerColour}) {
    if (*colour == 3) *colour = kCyan;
  }
}

}  // namespace

Scene runOptionsMenu(Game& game) {
  drawMenu(game);
  MenuAnimation anim;

  for (;;) {
    const std::string key = game.pc.keyboard.readKey();
    game.pc.clock.idle(kIdleCount);

    if (key == pc::keys::kEscape) {
      game.pc.screen.clearScreen();
      game.pc.endProgram();
      return Scene::Exit;
    }
    if (key == pc::keys::kCursorUp || key == "8") movePointer(game, -1);
    if (key == pc::keys::kCursorDown || key == "2") movePointer(game, +1);
    if (key == pc::keys::kEnter) {
      if (std::optional<Scene> next = selectItem(game)) return *next;
      continue;
    }
    if (std::optional<int> row = rowOfLetter(key)) {
      putPointerOn(game, *row);
      if (std::optional<Scene> next = selectItem(game)) return *next;
      continue;
    }
    animate(game, anim);
  }
}

}  // namespace vexar
