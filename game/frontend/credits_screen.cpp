// The credits screen: the first thing the player sees. It shows the layered title, the credit
// and notice texts between two bands of lines, makes the built-in pictures, plays the title tune
// and then lets two small heroes hop in the top corners until Enter.
#include <string_view>

#include "game/frontend/private/screen_names.h"
#include "game/frontend/texts.h"
#include "game/images/tables.h"
#include "game/pc/keyboard.h"

namespace vexar {

const std::array<std::string_view, 5> titleTune = {
    "t130 o4 l16 d e d l12 g l16 d l12 e l16 d l12 g l16 d l12 e l16 d",
    "l12 g l16 d l12 e f n0 o3 l16 g a g o3 l12 b- o3 l16 g l12 a l16 g",
    "o3 l12 b- o3 l16 g l12 a l16 g o3 l12 b- o3 l16 g l12 a b- n0",
    "o3 l16 g a g l24 a+ l12 b o4 d n0 o3 l24 a+ l12 b d",
    "n0 l10 e l16 d l24 e l12 f l16 d l12 f+ n0 l8 g o0 n0 n0 l12 g",
};

namespace {

// The Enter click: queued, so it sounds while start-up clears the screen. It does not depend
// on the sound setting.
constexpr double kClickFrequency_hz = 150.0;
constexpr double kClickDuration_ticks = 0.5;

// The hopping heroes: the left one at x 10, the right one at x 300, clear of the title.
constexpr int kLeftHeroX = 10;
constexpr int kRightHeroX = 300;
constexpr int kHopStartY = 20;
constexpr int kHopSteps = 16;
constexpr int kHopIdleCount = 30;

void printTitleCaptions(pc::Screen& screen) {
  screen.setTextColour(kCyan);
  screen.locateText(5, 1);
  screen.printText("Official", true);
  screen.locateText(5, 31);
  screen.printText("Beg Screen", true);
}

// Reads one key; on Enter queues the click and says so.
bool enterPressed(Game& game) {
  if (game.pc.keyboard.readKey() != pc::keys::kEnter) return false;
  game.pc.speaker.playTone(kClickFrequency_hz, kClickDuration_ticks);
  return true;
}

}  // namespace

void showCreditsScreen(Game& game) {
  pc::Screen& screen = game.pc.screen;

  printTitleCaptions(screen);
  for (int y : {160, 163, 165, 166}) screen.drawLine(0, y, 319, y, kMagenta);
  for (int y : {56, 57, 59, 62}) screen.drawLine(0, y, 319, y, kCyan);

  screen.setTextColour(kWhite);
  screen.locateText(7, 1);
  screen.printText(texts::kCreditLine, true);
  screen.printText("", true);

  // The notices run on from row 9: a 40-character row fills its row, so the next text starts
  // at column 1 of the following one; only the short last row of each notice ends its line.
  const int shareColours[] = {kWhite, kMagenta, kCyan};
  for (std::size_t i = 0; i < texts::kShareNotice.size(); ++i) {
    screen.setTextColour(shareColours[i]);
    screen.printText(texts::kShareNotice[i], i + 1 == texts::kShareNotice.size());
  }
  const int feedbackColours[] = {kWhite, kMagenta, kCyan, kWhite};
  for (std::size_t i = 0; i < texts::kFeedbackNotice.size(); ++i) {
    screen.setTextColour(feedbackColours[i]);
    screen.printText(texts::kFeedbackNotice[i], i + 1 == texts::kFeedbackNotice.size());
  }

  screen.setTextColour(kWhite);
  screen.printText("", true);
  for (std::string_view line : texts::kCreditLines) screen.printText(line, false);
  screen.printText("", true);
  screen.printText("", true);

  screen.setTextColour(kCyan);
  screen.locateText(22, 1);
  screen.printText(texts::kReleaseLine, true);

  screen.setTextColour(kWhite);
  buildImages(game);

  // The tune sounds whatever the sound setting; each string returns once its notes have played,
  // so nothing else happens meanwhile and keys typed now wait in the buffer.
  for (std::string_view music : titleTune) game.pc.speaker.playTune(music);

  screen.locateText(24, 1);
  screen.printText("      Hit ", false);
  screen.setTextColour(kMagenta);
  screen.printText(texts::kLeftTriangle, false);
  screen.printText("--/", false);
  screen.setTextColour(kWhite);
  screen.printText("  for Game Options...", false);

  for (;;) {
    if (enterPressed(game)) return;
    std::size_t jump = 0;
    int y = kHopStartY;
    screen.captureBlock(0, 0, 7, 8, game.images.heroBackground);  // black: an eraser
    for (int step = 0; step < kHopSteps; ++step) {
      if (enterPressed(game)) return;
      screen.putBlock(kLeftHeroX, y, game.images.heroBackground, PutAction::Set);
      screen.putBlock(kRightHeroX, y, game.images.heroBackground, PutAction::Set);
      y += jumpTable[jump++];
      // The block under the left hero is black like the whole corner, so on the next step it
      // erases both heroes.
      screen.captureBlock(kLeftHeroX, y, kLeftHeroX + 8, y + 8, game.images.heroBackground);
      screen.putBlock(kLeftHeroX, y, game.images.heroRightImage, PutAction::Set);
      screen.putBlock(kRightHeroX, y, game.images.heroLeftImage, PutAction::Set);
      game.pc.clock.idle(kHopIdleCount);
    }
  }
}

}  // namespace vexar
