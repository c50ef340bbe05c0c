// The built-in pictures are not stored: the credits screen makes them by drawing in white,
// recolouring with flood fills and capturing the result. Only the title comes from a table.
#include <cstddef>

#include "game/frontend/frontend.h"
#include "game/images/tables.h"

namespace vexar {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;
using pc::PutAction;

void fillLogoLetters(Game& game, int colour) {
  for (const FillPoint& point : kLogoFillPoints) {
    game.pc.screen.floodFill(point.x, point.y, colour, kBlack);
  }
}

void clearSpriteScratch(Game& game) {
  pc::Screen& screen = game.pc.screen;
  screen.locateText(1, 1);
  screen.printText("     ", true);
  screen.printText("     ", true);
}

void drawBitmapSprite(Game& game, int bitmapAtRight, std::size_t& nextNumber) {
  clearSpriteScratch(game);
  const int left_x = bitmapAtRight == 1 ? 8 : 0;
  for (int row = 0; row < 9; ++row) {
    const int bits = spriteBitmaps[nextNumber++];
    for (int i = 0; i < 8; ++i) {
      if ((bits >> (7 - i)) & 1) game.pc.screen.plotPoint(left_x + i, row, kWhite);
    }
  }
}

void buildImages(Game& game) {
  pc::Screen& screen = game.pc.screen;
  Images& images = game.images;

  // The title in magenta, then in cyan: black is the only border, so the second fill recolours
  // the magenta letters.
  screen.putBlock(kLogoFillX, kLogoFillY, images.logoImage, PutAction::Set);
  fillLogoLetters(game, kMagenta);
  screen.captureBlock(65, 15, 225, 35, images.logoMagentaImage);
  fillLogoLetters(game, kCyan);
  screen.captureBlock(65, 15, 225, 35, images.logoCyanImage);

  // The layered title of the credits screen.
  screen.putBlock(50, 5, images.logoMagentaImage, PutAction::Set);
  screen.putBlock(80, 25, images.logoCyanImage, PutAction::Set);
  screen.putBlock(65, 15, images.logoImage, PutAction::Set);

  // The cyan title covered the left pixel column of the "B" of "Beg Screen".
  screen.setTextColour(kCyan);
  screen.locateText(5, 1);
  screen.printText("Official", true);
  screen.locateText(5, 31);
  screen.printText("Beg Screen", true);

  // The "A>" prompt: white characters on magenta. The box x 0-29, y 0-9 is closed with two
  // white lines against the screen's edges, then the black around the characters and the
  // counter of the "A" are filled.
  screen.setTextColour(kWhite);
  screen.locateText(1, 2);
  screen.printText("A>", true);
  screen.drawLine(30, 0, 30, 10, kWhite);
  screen.drawLine(30, 10, 0, 10, kWhite);
  screen.floodFill(18, 8, kMagenta, kWhite);
  screen.floodFill(11, 2, kMagenta, kWhite);
  screen.captureBlock(8, 0, 23, 7, images.promptImage);

  // The sprites, each drawn in white and filled with black as the border. The fills are
  // 4-connected: the heroes' feet touch their bodies only at corners and stay white, and the
  // bug's lower part is a region of its own, hence its second fill.
  std::size_t nextNumber = 0;
  drawBitmapSprite(game, 0, nextNumber);
  screen.floodFill(0, 1, kMagenta, kBlack);
  screen.captureBlock(0, 0, 6, 7, images.diskImage);

  drawBitmapSprite(game, 0, nextNumber);
  screen.floodFill(3, 3, kCyan, kBlack);
  screen.captureBlock(0, 0, 7, 8, images.heroRightImage);

  drawBitmapSprite(game, 0, nextNumber);
  screen.floodFill(6, 3, kCyan, kBlack);
  screen.captureBlock(0, 0, 7, 8, images.heroLeftImage);

  drawBitmapSprite(game, 1, nextNumber);
  screen.floodFill(13, 5, kMagenta, kBlack);
  screen.floodFill(13, 8, kMagenta, kBlack);
  screen.plotPoint(10, 4, kWhite);  // the eyes
  screen.plotPoint(13, 4, kWhite);
  screen.captureBlock(8, 0, 16, 8, images.bugImage);

  clearSpriteScratch(game);
}

}  // namespace vexar
