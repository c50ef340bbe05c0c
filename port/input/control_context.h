#pragma once

// Where the game is, as the controls see it: the same button means different things in play
// and in the front end.

#include "game/flow/scene.h"
#include "port/input/game_actions.h"

namespace vexar::port::input {

enum class ControlContext {
  WaitsForEnter,  // the credits and the information pages: they read Enter and nothing else
  Menu,           // the options menu
  Play,           // a game, from its start to the game over or the ending
};

// The context of a scene of the game's trampoline.
ControlContext contextOf(Scene scene);

// Whether the game reads keys of that scope in that context.
bool actsIn(ActionScope scope, ControlContext context);

}  // namespace vexar::port::input
