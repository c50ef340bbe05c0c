#pragma once

// What the desktop knows the game's window by: the name of its desktop entry
// (org.vexar.vexar.desktop) as the window's class on X11 and its app id on Wayland, so that the
// task bar groups the window with its launcher, and the game's icon on the window itself.

#include <SDL.h>

namespace vexar::pc::sdl {

// The desktop entry's name, without ".desktop"; data/org.vexar.vexar.desktop's StartupWMClass.
inline constexpr const char* kDesktopEntryName = "org.vexar.vexar";

// Asks SDL to give its windows the desktop entry's name. SDL reads it from its environment when
// the video subsystem starts, so this comes first; a name the user set there is kept. Returns
// SDL_INIT_VIDEO, the subsystem to start.
Uint32 videoNamedForDesktop();

// Gives the window the game's 128 x 128 icon (data/icons, built into the program); a window
// whose icon cannot be made keeps the one it has.
void giveWindowIcon(SDL_Window* window);

}  // namespace vexar::pc::sdl
