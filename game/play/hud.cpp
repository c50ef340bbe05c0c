// The parts of the screen every sector shares: the score field, the sparks over the gaps, text
// at a cell, and the start of a sector's play.
#include <algorithm>
#include <cstdio>

#include "game/play/play.h"

namespace vexar {

namespace {

using pc::kCyan;

// The score field is seven cells wide; an eighth digit would run into the separator lines.
constexpr int32_t kLargestShownScore = 9'999'999;

}  // namespace

void writeText(Game& game, int row, int column, std::string_view text) {
  game.pc.screen.locateText(row, column);
  game.pc.screen.printText(text, true);
}

void showScore(Game& game) {
  // Scores of 10,000,000 and more hold at 9999999 on the screen, so the text always fits its
  // seven cells; the score itself keeps counting.
  const int32_t shown = std::clamp(game.state.score, int32_t{0}, kLargestShownScore);
  char text[16] = {};
  std::snprintf(text, sizeof text, "%07d", static_cast<int>(shown));
  writeText(game, 4, 1, text);
}

void drawSpark(Game& game, int x, int y, int segments) {
  int direction = +1;  // the first segment goes down
  for (int segment = 0; segment < segments; ++segment) {
    game.pc.screen.drawLine(x, y, x + 5, y + 2 * direction, kCyan);
    x += 5;
    y += 2 * direction;
    direction = -direction;
  }
}

void startSector(Game& game) {
  refillPower(game);
  auto& s = game.state;
  s.walkingRight = 0;
  s.walkingLeft = 0;
  s.jumpDx = 0;
  s.stepLeftPending = 0;
  s.stepRightPending = 0;
  s.jumpRequested = 0;
  s.bugStep = -s.gameSpeed;
  s.heroFloorY = s.heroY;
  s.diskInRoom = 1;
  s.secondDiskInRoom = 1;
  s.diskCodes = 0;
}

}  // namespace vexar
