#pragma once

// The port menu in the page: F1 (or the page's menu button) opens it over the picture, drawn on
// the port's overlay plane in the PC font; the page holds the game while it is open. Its
// pages are the window's (Display, Sound, Keys help, Quit) and the settings file's; the
// settings are a vexar.toml text kept in the browser (localStorage "vexar.toml"), read and
// edited with port/settings as the window's file is, and applied at the start. Neither the menu nor
// the palette ever touch the game's framebuffer: both are laid over it here, when the picture
// becomes the canvas's pixels.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/pc/result.h"
#include "game/pc/screen.h"
#include "port/input/browser_keys.h"
#include "port/input/game_controls.h"
#include "port/input/pad_buttons.h"
#include "port/menu/menu_action.h"
#include "port/menu/port_menu.h"
#include "port/settings/settings.h"
#include "port/sound/voice.h"

namespace vexar::pc::web {

// Shows the game's `pixels` in the canvas: in the chosen palette, with the open menu over them.
// The canvas keeps what it was last given, so only the rectangle of pixels that differ from it
// is converted and drawn (nothing at all when none does). Remembers them, so that the menu can
// be drawn again while the game is held and presents nothing.
void presentPicture(const Screen::Pixels& pixels);

// A message over the picture for `shownFor_ns` ("" takes it away).
void showPageMessage(const std::string& text, int64_t shownFor_ns);

// An action on the open menu (a pad's, through port/input); returns whether it is still open.
bool actOnPageMenu(port::MenuAction action);

// A key while the menu is open (the Controls page's when it waits for one, else the menu's);
// returns whether it was the menu's.
bool keyOnPageMenu(const port::input::BrowserKeyEvent& event);
// A pad's button while the menu is open, when the Controls page waits for one to bind.
bool buttonOnPageMenu(port::input::PadButton button);
bool pageMenuOpen();
// The pads connected now, by name (page_pads.cpp), and their coming and going: the Controls
// page lists them.
std::vector<std::string> pageGamepadNames();
void pagePadsChanged();
// The game ended: the menu closes.
void closePageMenu();

// The settings as the menu last set them.
const port::Settings& pageSettings();

// The player's controls ([controls]: the keys' and buttons' bindings, cursor_walk, the stick's
// dead zone), as the settings and the Controls page last set them.
const port::input::ControlsConfig& pageControls();

// The voice the settings choose for the speaker (sound.voice), as the menu last set it.
port::Voice pageVoice();
// The game's speed the settings choose (play.speed_percent: slow motion), 25-100.
int pageSpeedPercent();
// F6: the game's next speed (100, 75, 50, 25 %), set and saved as the Practice page does.
void stepPageGameSpeed();
// F12: the game's screen downloaded as a PNG.
void pageScreenshot();

// The page's port menu, for the pages of a game running (page_practice, page_scores).
port::PortMenu& pagePortMenu();
// A setting changed from a page of the menu, kept in the settings text; refused, the menu's
// status says why.
Result<void> savePageSetting(const std::string& name, const std::string& value);

}  // namespace vexar::pc::web
