#pragma once

#include <cstdint>
#include <string>

namespace vexar {

// The one record of every game-wide value, alive for the whole run. Routines talk to each other
// through these fields rather than through arguments. Every field starts at 0 (strings empty);
// startUp sets the three settings and jumpStop.
struct GameState {
  // Settings.
  int soundEffectsOn = 0;  // 1 = sound effects on
  int gameSpeed = 0;       // 1 Slow, 2 Fast: a bug's patrol step in pixels
  int menuCursorRow = 0;   // 12-15, kept between visits of the menu

  // The round.
  int32_t score = 0;
  int lives = 0;          // spare lives
  int sector = 0;         // 1-3; 4 once the control centre is reached
  int room = 0;           // 1-3, 21-24, 31-33
  int outcome = 0;        // 0 playing, 1 life lost, 2 life lost with none spare
  int quitToMenu = 0;
  int power = 0;
  int powerMark = 0;
  int diskCodes = 0;      // 0-4 in the current sector
  int diskInRoom = 0;
  int secondDiskInRoom = 0;

  // The hero.
  int heroX = 0;
  int heroY = 0;
  int heroFloorY = 0;
  int walkingLeft = 0;
  int walkingRight = 0;
  int stepLeftPending = 0;
  int stepRightPending = 0;
  int jumpRequested = 0;
  int jumpDx = 0;
  int jumpStop = 0;
  std::string lastKey;  // "" or one character, or code 0 + scan code

  // The bugs.
  int bugX = 0;
  int bugY = 0;
  int bugStep = 0;
  int bugLeft = 0;
  int bugRight = 0;
  int secondBugX = 0;
  int secondBugStep = 0;
  int bugTurn = 0;

  // Vaporize target and sector flags.
  int targetX = 0;
  int targetY = 0;
  int dropPending = 0;
  int fallPending = 0;
};

}  // namespace vexar
