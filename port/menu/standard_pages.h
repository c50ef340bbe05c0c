#pragma once

// The port menu's own pages: the main page (Resume, Display, Sound, Controls, Save / Load /
// Rewind, Practice, Keys help, Quit VEXAR), and the Display, Sound, Controls, Save / Load,
// Practice and Keys help pages. The program gives the callbacks; the pages hold only what is shown and how it steps.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "port/menu/port_menu.h"

namespace vexar::port {

// Page ids, for the parts of the port that add their own entries to a page.
inline constexpr std::string_view kDisplayPage = "display";
inline constexpr std::string_view kSoundPage = "sound";
inline constexpr std::string_view kControlsPage = "controls";
inline constexpr std::string_view kSavesPage = "saves";
inline constexpr std::string_view kKeysPage = "keys";
inline constexpr std::string_view kPracticePage = "practice";

// The Keys help page's lines of the game's keys, by label: the Controls page writes the keys
// and the pad's buttons bound to their actions under them.
inline constexpr std::string_view kHelpWalk = "Walk right / left";
inline constexpr std::string_view kHelpStep = "One step right / left";
inline constexpr std::string_view kHelpJump = "Jump; in a chamber, vaporize";
inline constexpr std::string_view kHelpBack = "Back to the options menu";
inline constexpr std::string_view kHelpPointer = "Move the pointer";
inline constexpr std::string_view kHelpSelect = "Select";
inline constexpr std::string_view kHelpLetters = "Sound, Speed, Info, Play";

// The game's speeds for slow motion, in percent of real time, in the order the menu and the
// port's key step through them.
inline constexpr int kGameSpeeds_percent[] = {100, 75, 50, 25};
// The speed after `percent` in that order (100 after 25; 100 after one not in the list).
int nextGameSpeed(int percent);

// A setting chosen from names: the names in the order shown, and its binding.
struct ChoiceSetting {
  std::vector<std::string> names;
  ChoiceBinding value;
};

// What the standard entries read and change. An entry whose binding (or callback) is not set is
// left out: the page has no fullscreen line where the host cannot go fullscreen.
struct StandardMenuHooks {
  std::function<void()> quit;  // Quit VEXAR
  // Display
  ToggleBinding fullscreen;
  ChoiceSetting scaling;
  NumberBinding windowScale;  // 1-10, the window's size in steps of 320 x 240
  // How the window's size reads for a scale (the size the window really has: one made by
  // hand); without it, the scale's size.
  std::function<std::string(int scale)> windowSizeText;
  ChoiceSetting palette;
  ToggleBinding scanlines;
  // Sound
  NumberBinding volume;  // 0-100 in steps of 10
  ToggleBinding mute;
  ChoiceSetting voice;
  // Practice: the game's speed in percent (one of kGameSpeeds_percent). The program adds the
  // timer and the ghost to the same page.
  NumberBinding gameSpeed;
};

// Fills `menu` (made with its main page only) with the standard pages.
void addStandardPages(PortMenu& menu, const StandardMenuHooks& hooks);

}  // namespace vexar::port
