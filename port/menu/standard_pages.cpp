/*
 * Builds the fixed pages of the port's menu: the main page with its links, then the pages that
 * those links name by id. Each setting becomes an entry over a binding from the host's hooks, and
 * a binding that is not set gives no line, so the menu offers just what the host can do. The
 * Controls and Save / Load pages get a placeholder line here, for the code that fills them later
 * by page id. The Practice page and nextGameSpeed share one list of speeds, so the menu and a key
 * step in the same order.
 */
#include "port/menu/standard_pages.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace vexar::port {

namespace {

// The window is 320 x 240 (the 4:3 picture) times its scale.
constexpr int kWindowScaleMinimum = 1;
constexpr int kWindowScaleMaximum = 10;
constexpr int kWindowUnitWidth_px = 320;
constexpr int kWindowUnitHeight_px = 240;

constexpr int kVolumeMinimum = 0;
constexpr int kVolumeMaximum = 100;
constexpr int kVolumeStep = 10;

// What a page says until the work that fills it adds its entries.
constexpr const char* kNothingYet = "Nothing to set here yet.";

// A line without a binding would have nothing to read or change, so the overloads of this name
// leave it out instead of making each page test for it.
void addIfBound(MenuPage& page, const char* label, const ToggleBinding& value) {
  if (value) page.add(MenuEntry::toggle(label, value));
}

// A choice needs its names as well as its binding: with an empty list there would be nothing to
// step to.
void addIfBound(MenuPage& page, const char* label, const ChoiceSetting& setting) {
  if (setting.value && !setting.names.empty()) {
    page.add(MenuEntry::choice(label, setting.names, setting.value));
  }
}

void addIfBound(MenuPage& page, const char* label, const NumberRange& range,
                const NumberBinding& value) {
  if (value) page.add(MenuEntry::number(label, range, value));
}

void addDisplayPage(PortMenu& menu, const StandardMenuHooks& hooks) {
  MenuPage& page = menu.addPage(std::string(kDisplayPage), "Display");
  addIfBound(page, "Fullscreen", hooks.fullscreen);
  addIfBound(page, "Scaling", hooks.scaling);
  // The label function keeps its own copy of the host's text hook, since it runs whenever the line
  // is drawn, long after `hooks` may be gone. The hook is tested at each call, not here.
  const NumberRange windowSizes{kWindowScaleMinimum, kWindowScaleMaximum, 1,
                                [text = hooks.windowSizeText](int scale) {
                                  if (text) return text(scale);
                                  // Scale 3 reads "960 x 720": 3 times 320 by 3 times 240.
                                  return std::to_string(scale * kWindowUnitWidth_px) + " x " +
                                         std::to_string(scale * kWindowUnitHeight_px);
                                }};
  addIfBound(page, "Window size", windowSizes, hooks.windowScale);
  addIfBound(page, "Palette", hooks.palette);
  addIfBound(page, "Scanlines", hooks.scanlines);
}

void addSoundPage(PortMenu& menu, const StandardMenuHooks& hooks) {
  MenuPage& page = menu.addPage(std::string(kSoundPage), "Sound");
  // From 0 to 100 in tens makes eleven settings, both ends included.
  const NumberRange volumes{kVolumeMinimum, kVolumeMaximum, kVolumeStep,
                            [](int percent) { return std::to_string(percent) + "%"; }};
  addIfBound(page, "Volume", volumes, hooks.volume);
  addIfBound(page, "Mute", hooks.mute);
  addIfBound(page, "Voice", hooks.voice);
}

void addPracticePage(PortMenu& menu, const StandardMenuHooks& hooks) {
  MenuPage& page = menu.addPage(std::string(kPracticePage), "Practice");
  // The page itself is there even without a speed binding, because Practice::addMenuEntries looks
  // it up by id to add the ghost and the timer.
  if (hooks.gameSpeed) {
    std::vector<std::string> names;
    for (const int percent : kGameSpeeds_percent) names.push_back(std::to_string(percent) + "%");
    // A copy for the two functions below, which stay in the entry after this call returns. The
    // first must write a speed exactly as the names list does ("50%"), as the entry works with
    // names and not numbers.
    const NumberBinding speed = hooks.gameSpeed;
    page.add(MenuEntry::choice("Game speed", names,
                               {[speed] { return std::to_string(speed.get()) + "%"; },
                                [speed](const std::string& name) {
                                  // Takes the percent sign off again: "75%" is three characters,
                                  // the first two are kept and become 75. A new form of name above
                                  // needs a matching change here, since std::stoi throws on text
                                  // that does not start with a number.
                                  speed.set(std::stoi(name.substr(0, name.size() - 1)));
                                }}));
  }
}

// The keys of the game (as its own menu and play read them) and the port's keys, which work
// anywhere and never reach the game. "\x18 / \x19" are the font's up and down arrows.
void addKeysPage(PortMenu& menu) {
  MenuPage& page = menu.addPage(std::string(kKeysPage), "Keys");
  const auto help = [](std::string_view label, const char* keys) {
    return MenuEntry::info(std::string(label), keys);
  };
  // Lines made with help() take their labels from the header's constants, by which other code
  // finds them; the rest are plain text. In the arrows' string the space after \x18 and the comma
  // after \x19 also end the escapes, which would otherwise take in any hex digit that followed.
  page.add(MenuEntry::heading("In the game"))
      .add(help(kHelpWalk, "P / O"))
      .add(help(kHelpStep, "W / Q"))
      .add(help(kHelpJump, "SPACE"))
      .add(help(kHelpBack, "ESC"))
      .add(MenuEntry::heading("In the options menu"))
      .add(help(kHelpPointer, "\x18 / \x19, 8 / 2"))
      .add(help(kHelpSelect, "Enter"))
      .add(help(kHelpLetters, "E S I P"))
      .add(MenuEntry::info("Leave the program", "ESC"))
      .add(MenuEntry::heading("In this menu"))
      .add(MenuEntry::info("Move; change a value", "cursor keys"))
      .add(MenuEntry::info("Choose", "Enter, SPACE"))
      .add(MenuEntry::info("Back", "ESC, Backspace"))
      .add(MenuEntry::info("Close", "F1"))
      .add(MenuEntry::info("With a pad", "D-pad, A, B, Start"))
      .add(MenuEntry::heading("Anywhere"))
      .add(MenuEntry::info("This menu", "F1"))
      .add(MenuEntry::info("Quick save / quick load", "F5 / F9"))
      .add(MenuEntry::info("Rewind while held", "F8"))
      .add(MenuEntry::info("Fullscreen", "F11, Alt+Enter"))
      .add(MenuEntry::info("Screenshot", "F12"))
      .add(MenuEntry::info("Pause and resume", "Pause"))
      .add(MenuEntry::info("Slow motion; paused: a frame", "F6 / F7"));
}

}  // namespace

void addStandardPages(PortMenu& menu, const StandardMenuHooks& hooks) {
  MenuPage& main = menu.page(PortMenu::kMainPage);
  main.add(MenuEntry::action("Resume", [](PortMenu& self) { self.close(); }))
      .add(MenuEntry::link("Display", std::string(kDisplayPage)))
      .add(MenuEntry::link("Sound", std::string(kSoundPage)))
      .add(MenuEntry::link("Controls", std::string(kControlsPage)))
      .add(MenuEntry::link("Save / Load / Rewind", std::string(kSavesPage)))
      .add(MenuEntry::link("Practice", std::string(kPracticePage)))
      .add(MenuEntry::link("Keys help", std::string(kKeysPage)));
  if (hooks.quit) {
    // The callback is copied into the entry, which outlives the reference to `hooks`.
    main.add(MenuEntry::action("Quit VEXAR", [quit = hooks.quit](PortMenu&) { quit(); }));
  }

  addDisplayPage(menu, hooks);
  addSoundPage(menu, hooks);
  // Both pages are made even though nothing fills them yet, so that the main page's links have a
  // target and later code finds the page by its id.
  menu.addPage(std::string(kControlsPage), "Controls").add(MenuEntry::info(kNothingYet));
  menu.addPage(std::string(kSavesPage), "Save / Load / Rewind").add(MenuEntry::info(kNothingYet));
  addPracticePage(menu, hooks);
  addKeysPage(menu);
}

int nextGameSpeed(int percent) {
  const auto* end = std::end(kGameSpeeds_percent);
  const auto* found = std::find(std::begin(kGameSpeeds_percent), end, percent);
  // The test for a value not found comes first: only then may `found + 1` be formed. 75 gives 50;
  // 25 is the last and wraps to 100; 60 is not in the list and gives 100 too.
  if (found == end || found + 1 == end) return kGameSpeeds_percent[0];
  return *(found + 1);
}

}  // namespace vexar::port
