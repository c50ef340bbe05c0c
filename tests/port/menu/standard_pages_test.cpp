// The standard pages as a player meets them: open the menu, go to Display, change the palette,
// come back and close; entries whose hooks are missing are left out.
#include "port/menu/standard_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexar::port {
namespace {

// Stand-ins for the settings, recording what the menu sets.
struct Settings {
  bool fullscreen = false;
  std::string palette = "cga1";
  int windowScale = 3;
  int volume = 100;
  std::vector<std::string> paletteSets;
  int quits = 0;

  // The functions capture `this`, so the settings must outlive the menu built from these hooks and
  // must not move. Each test declares them first.
  StandardMenuHooks hooks() {
    StandardMenuHooks h;
    h.quit = [this] { ++quits; };
    h.fullscreen = {[this] { return fullscreen; }, [this](const bool& on) { fullscreen = on; }};
    // The getter always answers "sharp" and the setter drops what it is given: the hook is
    // complete, so the entry appears, but its value cannot change.
    h.scaling = {{"sharp", "integer"},
                 {[] { return std::string("sharp"); }, [](const std::string&) {}}};
    h.windowScale = {[this] { return windowScale; }, [this](const int& n) { windowScale = n; }};
    h.palette = {{"cga1", "cga1-bright", "amber"},
                 {[this] { return palette; },
                  [this](const std::string& name) {
                    // The value changes before the set is recorded, so `paletteSets` lists every
                    // name chosen, in order, and its last item matches `palette`.
                    palette = name;
                    paletteSets.push_back(name);
                  }}};
    h.volume = {[this] { return volume; }, [this](const int& v) { volume = v; }};
    return h;
  }
};

// Keeps the page's order and includes lines that cannot be chosen, so a comparison checks the
// order of entries as well as their presence.
std::vector<std::string> labels(const MenuPage& page) {
  std::vector<std::string> result;
  for (const MenuEntry& entry : page.entries()) result.push_back(entry.label);
  return result;
}

// A label that is not there gives the number of entries, one past the last valid position. A found
// position can be compared with the cursor directly, since both count all entries.
std::size_t indexOf(const MenuPage& page, const std::string& label) {
  const auto names = labels(page);
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), label) - names.begin());
}

TEST(StandardPages, ChangingThePaletteFromTheMainPage) {
  Settings settings;
  PortMenu menu;
  addStandardPages(menu, settings.hooks());
  menu.open();
  EXPECT_EQ(labels(menu.currentPage()),
            (std::vector<std::string>{"Resume", "Display", "Sound", "Controls",
                                      "Save / Load / Rewind", "Practice", "Keys help",
                                      "Quit VEXAR"}));
  menu.act(MenuAction::Down);
  menu.act(MenuAction::Choose);
  ASSERT_EQ(menu.currentPage().id(), kDisplayPage);
  const std::size_t palette = indexOf(menu.currentPage(), "Palette");
  while (menu.cursor() != palette) menu.act(MenuAction::Down);
  // One step right from "cga1" reaches the next name in the list, and the setter runs at once:
  // there is no separate step to confirm the change.
  menu.act(MenuAction::Right);
  EXPECT_EQ(settings.paletteSets, std::vector<std::string>{"cga1-bright"});
  EXPECT_EQ(menu.currentPage().entries()[palette].valueText(), "cga1-bright");

  menu.act(MenuAction::Back);
  EXPECT_EQ(menu.currentPage().id(), PortMenu::kMainPage);
  EXPECT_EQ(menu.cursor(), 1u);  // on Display, where the player left
  menu.act(MenuAction::Close);
  EXPECT_FALSE(menu.isOpen());
  // Going back and closing write nothing again, so the count is still the one set made by Right.
  EXPECT_EQ(settings.paletteSets.size(), 1u);
  EXPECT_EQ(settings.quits, 0);
}

TEST(StandardPages, ResumeClosesAndQuitCallsTheProgram) {
  Settings settings;
  PortMenu menu;
  addStandardPages(menu, settings.hooks());
  menu.open();
  menu.act(MenuAction::Choose);
  EXPECT_FALSE(menu.isOpen());
  menu.open();
  // Reopening puts the cursor on Resume at 0, so a single Up wraps to Quit at the bottom.
  menu.act(MenuAction::Up);  // round to the last entry
  menu.act(MenuAction::Choose);
  EXPECT_EQ(settings.quits, 1);
}

TEST(StandardPages, EntriesWithoutHooksAreLeftOut) {
  Settings settings;
  // Changes are made to a copy of a full set of hooks, so each missing entry can be traced to one
  // of the three lines below.
  StandardMenuHooks hooks = settings.hooks();
  hooks.quit = nullptr;
  hooks.fullscreen = {};
  // The getter is still there. `addStandardPages` has to check both halves before it makes the
  // entry, because entries throw on a binding that lacks its functions.
  hooks.windowScale.set = nullptr;  // half a binding is none
  PortMenu menu;
  addStandardPages(menu, hooks);
  EXPECT_EQ(labels(menu.page(kDisplayPage)), (std::vector<std::string>{"Scaling", "Palette"}));
  EXPECT_EQ(labels(menu.page(kSoundPage)), std::vector<std::string>{"Volume"});
  // `find` answers null for a label the page does not hold, so its result needs a check wherever
  // an entry may have been left out.
  EXPECT_EQ(menu.page(PortMenu::kMainPage).find("Quit VEXAR"), nullptr);
}

TEST(StandardPages, ValuesReadAsThePlayerExpects) {
  Settings settings;
  PortMenu menu;
  addStandardPages(menu, settings.hooks());
  const MenuPage& display = menu.page(kDisplayPage);
  // The texts can be read without opening the menu, since they come from the bindings.
  EXPECT_EQ(display.find("Fullscreen")->valueText(), "Off");
  // The size is 320 x 240 times the scale: 3 gives 960 x 720, and 10 gives 3200 x 2400 further
  // down.
  EXPECT_EQ(display.find("Window size")->valueText(), "960 x 720");
  EXPECT_EQ(menu.page(kSoundPage).find("Volume")->valueText(), "100%");

  // The volume steps by ten and ends at 0; the window size by one from 1 to 10.
  menu.open();
  menu.act(MenuAction::Down);
  menu.act(MenuAction::Down);
  menu.act(MenuAction::Choose);
  ASSERT_EQ(menu.currentPage().id(), kSoundPage);
  // Ten steps take the volume from 100 to 0, and the last two press against the minimum.
  for (int i = 0; i < 12; ++i) menu.act(MenuAction::Left);
  EXPECT_EQ(settings.volume, 0);
  // Set behind the menu's back: the same entry shows the new size because its text is worked out
  // at each call.
  settings.windowScale = 10;
  EXPECT_EQ(display.find("Window size")->valueText(), "3200 x 2400");
}

TEST(StandardPages, KeysHelpNamesEveryPortKeyAndThePlaceholdersSaySo) {
  PortMenu menu;
  // Even with no hooks at all the pages exist, and the keys help is complete because it depends on
  // none of them.
  addStandardPages(menu, {});
  std::string details;
  // The semicolon keeps the end of one text and the start of the next from joining into a key name
  // that is on neither line.
  for (const MenuEntry& entry : menu.page(kKeysPage).entries()) details += entry.valueText() + ";";
  for (const char* key : {"F1", "F5", "F9", "F8", "F11", "Alt+Enter", "F12", "Pause", "F6", "F7",
                          "SPACE", "P / O", "W / Q", "ESC", "Enter"}) {
    EXPECT_NE(details.find(key), std::string::npos) << key;
  }
  // Longer than the menu shows at once, with the menu's own keys: nothing on it is chosen, so
  // Down scrolls it to its last line.
  const std::size_t lines = menu.page(kKeysPage).entries().size();
  menu.open();
  // Walks down the main page until the help entry is under the cursor. Choosing it changes the
  // current page, which ends the loop.
  while (menu.currentPage().id() != kKeysPage) {
    menu.act(MenuAction::Down);
    const auto& entry = menu.currentPage().entries()[*menu.cursor()];
    if (entry.label == "Keys help") menu.act(MenuAction::Choose);
  }
  // One Down per line is more than the page can scroll, and the extra ones stop at the end. The
  // first visible line plus the lines shown then equals the whole count.
  for (std::size_t i = 0; i < lines; ++i) menu.act(MenuAction::Down);
  EXPECT_EQ(menu.firstVisible() + PortMenu::kVisibleEntries, lines);
  EXPECT_NE(details.find("Enter, SPACE"), std::string::npos);  // the menu's own keys
  // Without hooks these two pages hold a single line to read. `SavesPage`, made after the standard
  // pages, puts its own entries in place of the one on the saves page.
  for (std::string_view id : {kControlsPage, kSavesPage}) {
    ASSERT_EQ(menu.page(id).entries().size(), 1u);
    EXPECT_FALSE(menu.page(id).entries()[0].selectable());
  }
}

}  // namespace
}  // namespace vexar::port
