#pragma once

// The port menu in the page: F1 (or the page's menu button) opens it over the picture, drawn on
// the port's overlay plane in the PC font; the page holds the game while it is open. Its
// Display page chooses the picture's palette, its Sound page the volume and mute of the page's
// sound output; the choices are kept in the browser (localStorage "vexar.settings", JSON) and
// applied at the start. Neither the menu nor the palette ever touch the game's framebuffer:
// both are laid over it here, when the picture becomes the canvas's pixels.

#include <cstdint>

#include "game/pc/screen.h"

namespace vexar::platform::web {

// The game's `pixels` as the canvas's RGBA (four bytes each): in the chosen palette, with the
// open menu over them. Remembers them, so that the menu can be drawn again while the game is
// held and presents nothing.
void convertPicture(const Screen::Pixels& pixels, uint8_t* rgba);

}  // namespace vexar::platform::web
