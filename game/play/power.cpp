// The POWER meter: 26 stripes under " POWER", cyan for POWER left, magenta for POWER used.
#include "game/play/play.h"

namespace vexar {

namespace {

using pc::kCyan;
using pc::kMagenta;

constexpr int kFullPower = 5000;
constexpr int kStripeStep = 200;  // POWER per stripe
constexpr int kMeterLeftX = 5;
constexpr int kMeterRightX = 45;
constexpr int kMeterTopY = 140;
constexpr int kMeterBottomY = 190;
constexpr int kLastPower = -200;  // a life is lost once POWER falls below this

void drawStripe(Game& game, int y, int colour) {
  game.pc.screen.drawLine(kMeterLeftX, y, kMeterRightX, y, colour);
}

}  // namespace

void refillPower(Game& game) {
  auto& s = game.state;
  auto& screen = game.pc.screen;
  s.power = kFullPower;
  s.powerMark = kFullPower - kStripeStep;
  screen.drawLine(kMeterLeftX, kMeterTopY, kMeterLeftX, kMeterBottomY);
  screen.drawLine(kMeterRightX, kMeterTopY, kMeterRightX, kMeterBottomY);
  for (int y = kMeterBottomY; y >= kMeterTopY; y -= 2) drawStripe(game, y, kMagenta);
  // The fill reads the keyboard at every stripe, so a key typed meanwhile is swallowed and
  // never reaches playerFrame.
  for (int y = kMeterBottomY; y >= kMeterTopY; y -= 2) {
    s.lastKey = game.pc.keyboard.readKey();
    drawStripe(game, y, kCyan);
    if (s.soundEffectsOn == 1) game.pc.speaker.playTone(620 - 3 * y, 0.1);
  }
}

void drainPower(Game& game) {
  auto& s = game.state;
  // The walking flags decide, not the motion: walking against the edge still costs 16.
  const bool walking = s.walkingLeft == 1 || s.walkingRight == 1;
  s.power -= walking ? 16 : 8;
  // At most 16 a frame against 200 a stripe: never more than one stripe a frame.
  if (s.powerMark > s.power) {
    s.powerMark -= kStripeStep;
    drawStripe(game, 190 - (400 + s.powerMark) / 100, kMagenta);
  }
  if (s.power < kLastPower) loseLife(game);
}

}  // namespace vexar
