// The Save / Load page as a player meets it: the slots with their moments, a slot's page to load
// it or save over it, the status after each, and the picture of the slot shown: its frame and
// place on the plane, the picture itself laid over it whole, or reduced on the plane.
#include "port/menu/saves_page.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "port/menu/menu_drawing.h"
#include "overlay_reading.h"
#include "port/menu/standard_pages.h"

namespace vexar::port {
namespace {

constexpr int kWidth = Overlay::kWidth;

// A picture with one white pixel per 4 x 4 block on the left half (too little to show when
// shrunk) and a one-pixel magenta line across row 100 (enough).
std::vector<uint8_t> testPicture() {
  std::vector<uint8_t> picture(static_cast<std::size_t>(kWidth) * Overlay::kHeight, 0);
  for (int y = 0; y < Overlay::kHeight; y += 4) {
    for (int x = 0; x < kWidth / 2; x += 4) picture[static_cast<std::size_t>(y) * kWidth + x] = 3;
  }
  for (int x = 0; x < kWidth; ++x) picture[100u * kWidth + x] = 2;
  return picture;
}

// Stand-ins for the slots on disk and the session.
struct Slots {
  std::map<int, SlotView> views;
  std::vector<int> saved, loaded;
  bool loadFails = false;
  int quickSaves = 0, quickLoads = 0;

  SavesPageHooks hooks() {
    SavesPageHooks h;
    h.view = [this](int number) {
      const auto found = views.find(number);
      return found == views.end() ? SlotView{} : found->second;
    };
    h.save = [this](int number) {
      saved.push_back(number);
      views[number] = SlotView{true, "0:20", "Sector 1", "", testPicture()};
      return "Saved in slot " + std::to_string(number);
    };
    h.load = [this](int number) {
      loaded.push_back(number);
      return loadFails ? Result<void>(Failure{"Slot cannot be loaded"}) : Result<void>();
    };
    h.quickSave = [this] {
      ++quickSaves;
      return std::string("Saved");
    };
    h.quickLoad = [this] {
      ++quickLoads;
      return Result<void>();
    };
    return h;
  }
};

// The menu with the standard pages, open on the Save / Load page.
struct Fixture {
  PortMenu menu;
  Slots slots;
  std::unique_ptr<SavesPage> page;

  explicit Fixture(std::map<int, SlotView> views = {}) {
    slots.views = std::move(views);
    addStandardPages(menu, {});
    page = std::make_unique<SavesPage>(menu, slots.hooks());
    menu.open();
    goTo(menu.page(PortMenu::kMainPage), "Save / Load / Rewind");
    menu.act(MenuAction::Choose);
  }
  // Moves the cursor down to the entry with this label.
  void goTo(const MenuPage& on, const std::string& label) {
    for (std::size_t tries = 0; tries < on.entries().size(); ++tries) {
      if (on.entries()[*menu.cursor()].label == label) return;
      menu.act(MenuAction::Down);
    }
    FAIL() << "no entry " << label << " on " << on.id();
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> result;
    for (const MenuEntry& entry : menu.currentPage().entries()) result.push_back(entry.label);
    return result;
  }
};

TEST(SavesPage, ListsTheSlotsWithTheirMoments) {
  Fixture f({{2, SlotView{true, "4:05", "Sector 2", "", {}}},
             {7, SlotView{false, "", "", "line 2: not a save", {}}}});
  ASSERT_EQ(f.menu.currentPage().id(), kSavesPage);
  const std::vector<std::string> expected = {
      "Quick save (F5)", "Quick load (F9)", "Rewind",    "Slots",     " 1  empty",
      " 2  4:05",        " 3  empty",       " 4  empty", " 5  empty", " 6  empty",
      " 7  not a save",  " 8  empty",       " 9  empty", "10  empty"};
  EXPECT_EQ(f.labels(), expected);

  // Every slot's line stays left of the picture's frame, a long game time too.
  Fixture g({{10, SlotView{true, "123:04:05", "Sector 3", "", {}}}});
  EXPECT_EQ(g.labels()[13], "10  123:04:05");
  for (const Fixture* fixture : {&f, &g}) {
    const std::vector<std::string> labels = fixture->labels();
    for (std::size_t i = 4; i < labels.size(); ++i) {
      const std::string& label = labels[i];
      EXPECT_LE((MenuLayout::kLabelColumn - 1 + static_cast<int>(label.size())) * Overlay::kCell_px,
                SavesPage::kListPicture.x - 1)
          << label;
    }
  }
}

TEST(SavesPage, SavingIntoASlotRenewsItsLineAndSaysSo) {
  Fixture f;
  f.goTo(f.menu.currentPage(), " 4  empty");
  f.menu.act(MenuAction::Choose);
  EXPECT_EQ(f.menu.currentPage().title(), "Slot 4");
  EXPECT_EQ(f.labels(), (std::vector<std::string>{"Save here"}));
  f.menu.act(MenuAction::Choose);
  EXPECT_EQ(f.slots.saved, (std::vector<int>{4}));
  EXPECT_EQ(f.menu.status(), "Saved in slot 4");
  // The slot's page now offers to load it and to save over it; the list shows its moment.
  EXPECT_EQ(f.labels(),
            (std::vector<std::string>{"Load this save", "Save over it", "Game time", "Place"}));
  f.menu.act(MenuAction::Back);
  EXPECT_EQ(f.menu.currentPage().entries()[7].label, " 4  0:20");
  EXPECT_TRUE(f.menu.isOpen());
}

TEST(SavesPage, ALoadThatGoesAheadClosesTheMenuAndOneThatCannotSaysWhy) {
  Fixture f({{1, SlotView{true, "1:00", "Sector 1", "", {}}}});
  f.goTo(f.menu.currentPage(), " 1  1:00");
  f.menu.act(MenuAction::Choose);
  f.slots.loadFails = true;
  f.menu.act(MenuAction::Choose);  // Load this save
  EXPECT_TRUE(f.menu.isOpen());
  EXPECT_EQ(f.menu.status(), "Slot cannot be loaded");
  f.slots.loadFails = false;
  f.menu.act(MenuAction::Choose);
  EXPECT_FALSE(f.menu.isOpen());
  EXPECT_EQ(f.slots.loaded, (std::vector<int>{1, 1}));

  // Quick load from the page closes it too; quick save stays with its status.
  Fixture g;
  g.menu.act(MenuAction::Choose);
  EXPECT_EQ(g.menu.status(), "Saved");
  g.menu.act(MenuAction::Down);
  g.menu.act(MenuAction::Choose);
  EXPECT_FALSE(g.menu.isOpen());
  EXPECT_EQ(g.slots.quickSaves, 1);
  EXPECT_EQ(g.slots.quickLoads, 1);
}

TEST(SavesPage, TheSlotShownLaysItsWholePictureOverTheMenuAtHalfTheScreensSize) {
  Fixture f({{5, SlotView{true, "0:30", "Sector 1", "", testPicture()}},
             {6, SlotView{true, "0:40", "Sector 2", "", {}}}});  // saved without a picture
  const auto drawn = [&] {
    Overlay overlay;
    drawMenu(f.menu, overlay);
    f.page->drawPicture(overlay);
    return overlay;
  };
  const PlaneRect list = SavesPage::kListPicture;
  const PlaneRect own = SavesPage::kSlotPagePicture;
  for (const PlaneRect& place : {list, own}) {
    EXPECT_GE(place.width, Overlay::kWidth / 2);
    EXPECT_GE(place.height, Overlay::kHeight / 2);
    EXPECT_EQ(place.width * Overlay::kHeight, place.height * Overlay::kWidth);  // its shape
  }
  EXPECT_FALSE(drawn().inset().has_value());  // the cursor on Quick save: no picture

  f.goTo(f.menu.currentPage(), " 5  0:30");
  Overlay beside = drawn();
  ASSERT_TRUE(beside.inset().has_value());
  EXPECT_EQ(beside.inset()->place, list);
  EXPECT_EQ(beside.inset()->picture, testPicture());  // whole: every dot is there
  EXPECT_EQ(beside.pixel(list.x - 1, list.y + 50), 1);  // the cyan frame
  EXPECT_EQ(beside.pixel(list.x + list.width, list.y - 1), 1);
  EXPECT_EQ(beside.pixel(list.x + 10, list.y + 50), 0);  // black below the picture
  // The place's name centred below the picture, left of the menu's value column.
  const int nameRow = (list.y + list.height + 2) / Overlay::kCell_px + 1;
  EXPECT_EQ((list.y + list.height + 2) % Overlay::kCell_px, 0);
  const int nameColumn = (list.x + (list.width - 64) / 2) / Overlay::kCell_px + 1;
  EXPECT_EQ(testing::textAt(beside, nameRow, nameColumn, 8), "Sector 1");

  f.menu.act(MenuAction::Down);  // a save without a picture: none, and no frame
  Overlay none = drawn();
  EXPECT_FALSE(none.inset().has_value());
  EXPECT_EQ(none.pixel(list.x - 1, list.y + 50), 0);
  f.menu.act(MenuAction::Down);  // an empty slot
  EXPECT_FALSE(drawn().inset().has_value());

  f.menu.act(MenuAction::Up);
  f.menu.act(MenuAction::Up);
  f.menu.act(MenuAction::Choose);
  ASSERT_EQ(f.menu.currentPage().title(), "Slot 5");
  Overlay page = drawn();
  ASSERT_TRUE(page.inset().has_value());
  EXPECT_EQ(page.inset()->place, own);
  EXPECT_EQ(page.pixel(own.x - 1, own.y - 1), 1);
  // The page's entries end above the frame.
  EXPECT_LE((MenuLayout::kFirstEntryRow - 1 +
             static_cast<int>(f.menu.currentPage().entries().size())) *
                Overlay::kCell_px,
            own.y - 1);
  f.menu.close();
  EXPECT_TRUE(drawn().isClear());
}

TEST(SavesPage, WithoutAnInsetTheReducedPictureIsDrawnOnThePlaneInItsPlace) {
  Fixture f({{5, SlotView{true, "0:30", "Sector 1", "", testPicture()}}});
  f.goTo(f.menu.currentPage(), " 5  0:30");
  Overlay overlay;
  drawMenu(f.menu, overlay);
  f.page->drawThumbnail(overlay);
  const PlaneRect list = SavesPage::kListPicture;
  EXPECT_FALSE(overlay.inset().has_value());
  // Half size: the magenta line across row 100 at row 50; a white dot in four pixels stays.
  EXPECT_EQ(overlay.pixel(list.x + 100, list.y + 50), 2);
  EXPECT_EQ(overlay.pixel(list.x + 100, list.y + 51), 0);
  EXPECT_EQ(overlay.pixel(list.x, list.y), 3);
  EXPECT_EQ(overlay.pixel(list.x - 1, list.y), 1);  // the cyan frame
}

TEST(SavesPage, ShrinkingKeepsLinesAndTheCommonestColour) {
  std::vector<uint8_t> picture(static_cast<std::size_t>(kWidth) * Overlay::kHeight, 0);
  // Block (0, 0): 3 cyan and 2 white of 16: cyan. Block (1, 0): 3 white of 16: black.
  for (int x : {0, 1, 2}) picture[static_cast<std::size_t>(x)] = 1;
  for (int x : {3}) picture[static_cast<std::size_t>(x) + kWidth] = 3;
  picture[2u * kWidth + 3] = 3;
  for (int x : {4, 5, 6}) picture[static_cast<std::size_t>(x)] = 3;
  const std::vector<uint8_t> shrunk = shrinkPicture(picture, 4);
  ASSERT_EQ(shrunk.size(), 80u * 50u);
  EXPECT_EQ(shrunk[0], 1);
  EXPECT_EQ(shrunk[1], 0);
  EXPECT_TRUE(shrinkPicture({}, 4).empty());  // no picture, no thumbnail
}

}  // namespace
}  // namespace vexar::port
