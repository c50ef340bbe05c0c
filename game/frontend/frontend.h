#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "game/flow/scene_table.h"

// The front end: start-up with the credits screen, the options menu and the information pages,
// and below the scene level the making of the built-in pictures and the pages' heading.
namespace vexar {

// The scenes: start-up (the screen, the settings, the title, the credits screen and the
// permanent frame), the options menu and the game information pages.
Scene startUp(Game& game);
Scene runOptionsMenu(Game& game);
Scene showGameInfo(Game& game);
GameModule frontendModule();

// The title tune: five tune strings, played one after the other on the credits screen. It leaves
// the tune player at tempo 130, which the ending's tune relies on.
extern const std::array<std::string_view, 5> titleTune;

// The credits screen: texts, the built-in pictures, the title tune, then the hopping heroes until
// Enter. Called by startUp with the screen cleared and logoImage loaded; returns on Enter.
void showCreditsScreen(Game& game);

// Makes logoMagentaImage, logoCyanImage, promptImage, diskImage, heroRightImage, heroLeftImage
// and bugImage on the credits screen, using the corner x 0-39, y 0-15 as scratch and leaving it
// black.
void buildImages(Game& game);

// Recolours the title's letters, lying at (65, 15), with `colour` (one fill from each fill point).
void fillLogoLetters(Game& game, int colour);

// The fill points of fillLogoLetters, in screen coordinates, in the order they are filled.
struct FillPoint {
  int x = 0;
  int y = 0;
};
inline constexpr std::array<FillPoint, 14> kLogoFillPoints = {{
    {81, 17},
    {125, 17},
    {157, 17},
    {189, 17},
    {205, 17},
    {71, 20},
    {93, 20},
    {109, 20},
    {109, 32},
    {149, 20},
    {117, 24},
    {133, 28},
    {173, 28},
    {81, 32},
}};
// Where the title lies while its letters are filled.
inline constexpr int kLogoFillX = 65;
inline constexpr int kLogoFillY = 15;

// Blanks the scratch corner and draws the next bitmap of spriteBitmaps in white at x 0-7, or at
// x 8-15 when `bitmapAtRight` is 1, rows 0-8. `nextNumber` is the reading position in
// spriteBitmaps; it moves on by one bitmap (nine numbers).
void drawBitmapSprite(Game& game, int bitmapAtRight, std::size_t& nextNumber);

// Blanks text rows 1 and 2, columns 1-5 (x 0-39, y 0-15) by printing spaces.
void clearSpriteScratch(Game& game);

// Wipes the play area and draws the heading of an information page.
void drawInfoHeader(Game& game);

}  // namespace vexar
