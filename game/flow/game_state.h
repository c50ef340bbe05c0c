#pragma once

#include <cstdint>
#include <string>

namespace vexar {

// What became of the hero this frame; the sector loop acts on it at its fixed check points.
enum class Outcome {
  Playing = 0,
  LifeLost = 1,  // a spare life was used: the sector restarts
  GameOver = 2,  // a life was lost with no spare life left
};

// The DOS sector the hero is in; the control centre once sector 3 is completed.
enum class Sector {
  None = 0,  // before the first set-up
  One = 1,
  Two = 2,
  Three = 3,
  ControlCentre = 4,
};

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
  int lives = 0;  // spare lives
  Sector sector = Sector::None;
  int room = 0;  // 1-3, 21-24, 31-33
  Outcome outcome = Outcome::Playing;
  int quitToMenu = 0;
  int power = 0;
  int powerMark = 0;
  int diskCodes = 0;  // 0-4 in the current sector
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

  bool operator==(const GameState&) const = default;
};

}  // namespace vexar
