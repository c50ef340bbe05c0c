// The program's entry: the screen, the settings, the title picture, the credits screen, and the
// permanent frame that stays on the screen for the whole run. Every later screen draws only in
// the two areas the frame leaves free (the status column and the play area below the banner).
#include <algorithm>

#include "game/frontend/private/screen_names.h"
#include "game/images/tables.h"

namespace vexar {

namespace {

void loadTitleImage(Game& game) {
  std::vector<uint16_t>& words = game.images.logoImage.words();
  std::fill(words.begin(), words.end(), uint16_t{0});
  std::transform(titleImageData.begin(), titleImageData.end(), words.begin(),
                 [](int16_t value) { return static_cast<uint16_t>(value); });
}

void drawFrame(Game& game) {
  pc::Screen& screen = game.pc.screen;
  for (int x : {60, 61, 63, 66}) screen.drawLine(x, 0, x, 199, kCyan);
  for (int y : {35, 36, 38, 41}) screen.drawLine(67, y, 319, y, kMagenta);

  // The banner: each later copy replaces the whole rectangle of the earlier ones where they
  // overlap, leaving a magenta and a cyan edge above and to the left of the white title.
  screen.putBlock(100, 0, game.images.logoMagentaImage, PutAction::Set);
  screen.putBlock(110, 5, game.images.logoCyanImage, PutAction::Set);
  screen.putBlock(120, 10, game.images.logoImage, PutAction::Set);

  screen.setTextColour(kCyan);
  screen.locateText(2, 1);
  screen.printText("Score", true);
  screen.setTextColour(kWhite);
  screen.locateText(4, 1);
  screen.printText("0000000", true);

  for (int y : {35, 36, 38, 41}) screen.drawLine(0, y, 59, y, kMagenta);
}

}  // namespace

Scene startUp(Game& game) {
  game.pc.screen.openScreen();
  game.pc.screen.clearScreen();

  GameState& state = game.state;
  state.soundEffectsOn = 1;
  state.gameSpeed = 1;
  state.menuCursorRow = 12;
  state.jumpStop = 0;

  loadTitleImage(game);
  showCreditsScreen(game);

  game.pc.screen.clearScreen();
  drawFrame(game);  // leaves the text colour white, as the menu expects
  return Scene::Menu;
}

namespace {
constexpr SceneEntry kFrontendScenes[] = {
    {Scene::StartUp, startUp},
    {Scene::Menu, runOptionsMenu},
    {Scene::GameInfo, showGameInfo},
};
}  // namespace

GameModule frontendModule() { return {kFrontendScenes, {}}; }

}  // namespace vexar
