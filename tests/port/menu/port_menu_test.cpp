// The menu model through its action list: the cursor, the pages, and what each entry kind does
// with Left, Right and Choose.
#include "port/menu/port_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pc/platform_error.h"

namespace vexar::port {
namespace {

using pc::PlatformError;

// A value held in the test, with every set recorded.
template <typename T>
struct Recorded {
  // Tests write this directly to stand for a change made outside the menu. Such a write leaves no
  // trace in `sets`.
  T value{};
  // Gets one item per setter call, even when the value is equal to the last, so comparing the
  // whole vector also catches a needless set.
  std::vector<T> sets;

  // Both functions capture `this`, so the object must stay where it is and outlive the menu that
  // holds the binding. The tests declare it before the menu for that reason.
  Binding<T> binding() {
    return {[this] { return value; },
            [this](const T& next) {
              value = next;
              sets.push_back(next);
            }};
  }
};

// Each action works on the page and cursor the one before it left, so a list reads as a run of key
// presses.
void act(PortMenu& menu, std::initializer_list<MenuAction> actions) {
  for (MenuAction action : actions) menu.act(action);
}

// The function does nothing but is not null, because `MenuEntry::action` throws on a null one.
MenuEntry nothing(std::string label) {
  return MenuEntry::action(std::move(label), [](PortMenu&) {});
}

// Cursor values are positions among all entries, headings and notes included: here A is 1, B is 3
// and C is 4, while 0, 2 and 5 can never hold the cursor.
TEST(PortMenu, CursorWrapsAtBothEndsAndPassesOverLinesToRead) {
  PortMenu menu;
  menu.page(PortMenu::kMainPage)
      .add(MenuEntry::heading("Heading"))
      .add(nothing("A"))
      .add(MenuEntry::info("a note"))
      .add(nothing("B"))
      .add(nothing("C"))
      .add(MenuEntry::info("another note"));
  menu.open();
  EXPECT_EQ(menu.cursor(), 1u);
  // Up from A at 1 skips the heading at 0, wraps, skips the note at 5 and lands on C at 4. Down
  // from 1 skips the note at 2 and lands on 3.
  const std::pair<MenuAction, std::size_t> steps[] = {
      {MenuAction::Up, 4},   {MenuAction::Down, 1}, {MenuAction::Down, 3}, {MenuAction::Down, 4},
      {MenuAction::Down, 1}, {MenuAction::Up, 4},   {MenuAction::Up, 3},
  };
  for (const auto& [action, expected] : steps) {
    menu.act(action);
    EXPECT_EQ(menu.cursor(), expected);
  }
}

// The grid counts from the minimum, not from zero: 1 to 11 by 3 gives 1, 4, 7, 10, and then the
// maximum 11 as an extra stop. A value between two grid points moves to the next one in the
// direction asked, so 35 goes up to 40 and not to 45.
TEST(PortMenu, NumbersStepOnTheirGridAndStayInRange) {
  struct Case {
    NumberRange range;
    int value;
    int direction;
    int expected;
  };
  const Case cases[] = {
      {{0, 100, 10, {}}, 50, +1, 60},
      {{0, 100, 10, {}}, 50, -1, 40},
      {{0, 100, 10, {}}, 100, +1, 100},
      {{0, 100, 10, {}}, 0, -1, 0},
      {{0, 100, 10, {}}, 35, +1, 40},
      {{0, 100, 10, {}}, 35, -1, 30},  // off the grid: to it
      {{0, 100, 10, {}}, 400, -1, 100},
      {{0, 100, 10, {}}, -5, +1, 0},  // outside: into range
      {{1, 11, 3, {}}, 10, +1, 11},
      {{1, 11, 3, {}}, 11, -1, 10},  // a maximum off the grid
      {{-20, 20, 15, {}}, -20, +1, -5},
      {{-20, 20, 15, {}}, -5, -1, -20},
      {{5, 5, 1, {}}, 5, +1, 5},
      {{0, 2147483647, 1073741824, {}}, 2147483646, +1, 2147483647},  // no overflow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stepNumber(c.range, c.value, c.direction), c.expected)
        << c.range.minimum << ".." << c.range.maximum << " step " << c.range.step << " from "
        << c.value << " by " << c.direction;
  }
}

// Right takes 90 to 100 and sets it once. The second Right and the Choose find the value at its
// maximum and must not call the setter again.
TEST(PortMenu, ANumberEntryClampsAndSetsOnlyWhenTheValueMoves) {
  Recorded<int> volume{90, {}};
  PortMenu menu;
  menu.page(PortMenu::kMainPage)
      .add(MenuEntry::number("Volume", {0, 100, 10, {}}, volume.binding()));
  menu.open();
  act(menu, {MenuAction::Right, MenuAction::Right, MenuAction::Choose});
  EXPECT_EQ(volume.sets, std::vector<int>{100});
  // Changing the value behind the menu shows that the entry keeps no copy: the next Left starts
  // from 10, read through the binding. It reaches 0 in one step, and the other two set nothing.
  volume.value = 10;
  volume.sets.clear();
  act(menu, {MenuAction::Left, MenuAction::Left, MenuAction::Left});
  EXPECT_EQ(volume.sets, std::vector<int>{0});
}

TEST(PortMenu, TogglesFlipAndChoicesCycleBothWays) {
  Recorded<bool> mute{false, {}};
  Recorded<std::string> voice{"clean", {}};
  const std::vector<std::string> voices = {"clean", "speaker", "raw"};
  PortMenu menu;
  menu.page(PortMenu::kMainPage)
      .add(MenuEntry::toggle("Mute", mute.binding()))
      .add(MenuEntry::choice("Voice", voices, voice.binding()));
  menu.open();
  // All three actions flip a toggle, whatever their direction: false becomes true, then false,
  // then true.
  act(menu, {MenuAction::Choose, MenuAction::Right, MenuAction::Left});
  EXPECT_EQ(mute.sets, (std::vector<bool>{true, false, true}));

  // Down moves to Voice. Left from the first name wraps to the last, "raw", Right wraps back to
  // "clean", and Choose steps forward just as Right does, from "speaker" to "raw".
  act(menu, {MenuAction::Down, MenuAction::Left, MenuAction::Right, MenuAction::Right,
             MenuAction::Choose});
  EXPECT_EQ(voice.sets, (std::vector<std::string>{"raw", "clean", "speaker", "raw"}));

  // A value set elsewhere that the list does not hold: Right goes to the first, Left the last.
  voice.value = "pink";
  menu.act(MenuAction::Right);
  EXPECT_EQ(voice.value, "clean");
  voice.value = "pink";
  menu.act(MenuAction::Left);
  EXPECT_EQ(voice.value, "raw");

  // A choice of one name has nowhere to go.
  Recorded<std::string> only{"one", {}};
  PortMenu single;
  single.page(PortMenu::kMainPage).add(MenuEntry::choice("Only", {"one"}, only.binding()));
  single.open();
  act(single, {MenuAction::Right, MenuAction::Left, MenuAction::Choose});
  EXPECT_TRUE(only.sets.empty());
}

// Main holds Resume at 0, First at 1 and Second at 2. The page "first" leads on to "deeper" from
// its entry 1, so the tests can go three pages deep.
class PortMenuPages : public ::testing::Test {
 protected:
  // Links name pages that are added only afterwards. That works because a link looks up its target
  // when it is chosen, not when it is made.
  void SetUp() override {
    menu.page(PortMenu::kMainPage)
        .add(nothing("Resume"))
        .add(MenuEntry::link("First", "first"))
        .add(MenuEntry::link("Second", "second"));
    menu.addPage("first", "First").add(nothing("one")).add(MenuEntry::link("Deeper", "deeper"));
    menu.addPage("second", "Second").add(nothing("two"));
    menu.addPage("deeper", "Deeper").add(nothing("three"));
  }

  PortMenu menu;
};

TEST_F(PortMenuPages, BackReturnsToTheEntryThatLedThereAndClosesFromTheMainPage) {
  menu.open();
  act(menu, {MenuAction::Down, MenuAction::Down, MenuAction::Choose});
  EXPECT_EQ(menu.currentPage().id(), "second");
  EXPECT_EQ(menu.cursor(), 0u);
  menu.act(MenuAction::Back);
  EXPECT_EQ(menu.currentPage().id(), "main");
  EXPECT_EQ(menu.cursor(), 2u);

  // Up goes from Second to First, and Right follows the link as Choose would. Down then reaches
  // Deeper at 1, and the depth of 3 counts the main page too.
  act(menu, {MenuAction::Up, MenuAction::Right, MenuAction::Down, MenuAction::Choose});
  EXPECT_EQ(menu.currentPage().id(), "deeper");
  EXPECT_EQ(menu.depth(), 3u);
  menu.act(MenuAction::Back);
  EXPECT_EQ(menu.currentPage().id(), "first");
  // Each page on the way keeps its own cursor, so "first" comes back with the cursor on Deeper and
  // not at its top.
  EXPECT_EQ(menu.cursor(), 1u);
  act(menu, {MenuAction::Back, MenuAction::Back});
  EXPECT_FALSE(menu.isOpen());
}

TEST_F(PortMenuPages, CloseLeavesFromAnyPageAndOpeningStartsAgainAtTheTop) {
  menu.open();
  act(menu, {MenuAction::Down, MenuAction::Choose, MenuAction::Down, MenuAction::Choose});
  ASSERT_EQ(menu.currentPage().id(), "deeper");
  menu.act(MenuAction::Close);
  EXPECT_FALSE(menu.isOpen());
  // A closed menu has no cursor at all, which is different from a cursor at 0, so callers must
  // check before using it as an index.
  EXPECT_EQ(menu.cursor(), std::nullopt);
  act(menu, {MenuAction::Down, MenuAction::Choose});  // closed: nothing happens
  EXPECT_FALSE(menu.isOpen());

  // The path and the remembered cursors are dropped: main was left at 1, on First, yet opens at 0.
  menu.open();
  EXPECT_EQ(menu.currentPage().id(), "main");
  EXPECT_EQ(menu.cursor(), 0u);
  EXPECT_EQ(menu.depth(), 1u);
}

TEST_F(PortMenuPages, ActionsRunWithTheMenuAndMayChangeItsPages) {
  int runs = 0;
  menu.page("second").add(MenuEntry::action("Close", [&](PortMenu& self) {
    ++runs;
    // Clearing the page destroys the entry whose function is running, so the menu has to keep that
    // function alive itself until it returns. The `self` used afterwards is a parameter and does
    // not depend on the entry.
    self.page("second").clear();  // the entry that runs goes away while it runs
    self.close();
  }));
  menu.open();
  // Up wraps from Resume to Second, which Choose opens. There Up wraps from "two" at 0 to the new
  // Close entry at 1, where Left and Right are tried.
  act(menu,
      {MenuAction::Up, MenuAction::Choose, MenuAction::Up, MenuAction::Left, MenuAction::Right});
  EXPECT_EQ(runs, 0);  // Left and Right do not run an action
  menu.act(MenuAction::Choose);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(menu.isOpen());
}

TEST_F(PortMenuPages, TheCursorSettlesWhenEntriesGoWhileTheMenuIsOpen) {
  menu.open();
  act(menu, {MenuAction::Down, MenuAction::Down});
  ASSERT_EQ(menu.cursor(), 2u);
  // The entry under the cursor goes away, and position 2 no longer exists. The cursor settles on
  // the last entry left, First at 1, without any action in between.
  menu.page(PortMenu::kMainPage).remove("Second");
  EXPECT_EQ(menu.cursor(), 1u);
  menu.page(PortMenu::kMainPage).insert(0, MenuEntry::heading("Now"));
  EXPECT_EQ(menu.cursor(), 2u);  // the same place on the page, now "First"
  menu.page(PortMenu::kMainPage).clear();
  // With no entry to choose, the cursor is empty rather than 0, though the menu stays open on the
  // same page.
  EXPECT_EQ(menu.cursor(), std::nullopt);
  act(menu, {MenuAction::Down, MenuAction::Choose, MenuAction::Right});  // nothing to act on
  EXPECT_EQ(menu.currentPage().id(), "main");
}

TEST(PortMenu, ALongPageScrollsWithItsCursor) {
  PortMenu menu;
  MenuPage& page = menu.page(PortMenu::kMainPage);
  page.add(MenuEntry::heading("Top"));
  // The heading is at 0, the thirty entries at 1 to 30 and the note at 31. The steps below count
  // on `shown` being well under thirty, or the cursor would wrap on its way down.
  for (int i = 0; i < 30; ++i) page.add(nothing("entry " + std::to_string(i)));
  page.add(MenuEntry::info("bottom note"));
  const std::size_t shown = PortMenu::kVisibleEntries;
  menu.open();
  EXPECT_EQ(menu.firstVisible(), 0u);
  // The cursor starts at 1, so `shown` steps bring it to `shown` + 1. A window of `shown` lines
  // that ends there begins at 2.
  for (std::size_t i = 0; i < shown; ++i) menu.act(MenuAction::Down);
  EXPECT_EQ(menu.cursor(), shown + 1);
  EXPECT_EQ(menu.firstVisible(), 2u);  // the cursor on the last line shown

  menu.act(MenuAction::Down);
  EXPECT_EQ(menu.firstVisible(), 3u);
  // From `shown` + 2 the cursor climbs to 2. The window began at 3, so it moves only on the last
  // step, when the cursor would leave it at the top.
  for (std::size_t i = 0; i < shown; ++i) menu.act(MenuAction::Up);
  EXPECT_EQ(menu.cursor(), 2u);
  EXPECT_EQ(menu.firstVisible(), 2u);
  menu.act(MenuAction::Up);  // the first entry: the heading above it comes back into view
  EXPECT_EQ(menu.firstVisible(), 0u);
  menu.act(MenuAction::Up);  // round to the last: the note below it is shown too
  EXPECT_EQ(menu.cursor(), 30u);
  EXPECT_EQ(menu.firstVisible(), page.entries().size() - shown);
}

TEST(PortMenu, APageOnlyToReadScrollsWithUpAndDown) {
  PortMenu menu;
  MenuPage& page = menu.page(PortMenu::kMainPage);
  // Two lines more than fit, so the first visible line can only be 0, 1 or 2.
  const std::size_t lines = PortMenu::kVisibleEntries + 2;
  for (std::size_t i = 0; i < lines; ++i) page.add(MenuEntry::info("line"));
  menu.open();
  EXPECT_EQ(menu.cursor(), std::nullopt);
  menu.act(MenuAction::Up);
  EXPECT_EQ(menu.firstVisible(), 0u);
  // The third Down has nothing left to show and stops at 2. Unlike a cursor, scrolling does not
  // wrap, as the Up at the top has shown.
  act(menu, {MenuAction::Down, MenuAction::Down, MenuAction::Down});
  EXPECT_EQ(menu.firstVisible(), 2u);
  act(menu, {MenuAction::Choose, MenuAction::Right, MenuAction::Up});
  EXPECT_EQ(menu.firstVisible(), 1u);
  EXPECT_TRUE(menu.isOpen());
}

// Entries check their arguments when they are made, so a missing function, an empty list of names,
// a reversed range or a step of zero fails before any menu holds the entry.
TEST(PortMenu, MistakesOfTheCallerThrow) {
  const Binding<int> noNumber{};
  const Binding<int> number{[] { return 0; }, [](const int&) {}};
  EXPECT_THROW(MenuEntry::action("x", nullptr), PlatformError);
  EXPECT_THROW(MenuEntry::toggle("x", {}), PlatformError);
  EXPECT_THROW(
      MenuEntry::choice("x", {}, {[] { return std::string(); }, [](const std::string&) {}}),
      PlatformError);
  EXPECT_THROW(MenuEntry::number("x", {0, 10, 1, {}}, noNumber), PlatformError);
  EXPECT_THROW(MenuEntry::number("x", {10, 0, 1, {}}, number), PlatformError);
  EXPECT_THROW(MenuEntry::number("x", {0, 10, 0, {}}, number), PlatformError);

  PortMenu menu;
  EXPECT_THROW(menu.page("nowhere"), PlatformError);
  EXPECT_THROW(menu.addPage(std::string(PortMenu::kMainPage), "again"), PlatformError);
  // The main page is still empty, so position 1 lies past its end.
  EXPECT_THROW(menu.page(PortMenu::kMainPage).insert(1, nothing("x")), PlatformError);
  // There is no current page until the menu has been opened.
  EXPECT_THROW(menu.currentPage(), PlatformError);
  menu.page(PortMenu::kMainPage).add(MenuEntry::link("Broken", "nowhere"));
  menu.open();
  // The broken link is accepted by `add` and fails only here. The throw must leave the menu as it
  // was, still on main, not halfway to a page that does not exist.
  EXPECT_THROW(menu.act(MenuAction::Choose), PlatformError);
  EXPECT_EQ(menu.currentPage().id(), "main");
}

TEST(PortMenu, TheStatusLineStaysUntilReplaced) {
  PortMenu menu;
  // The status can be set while the menu is closed, and neither opening nor closing wipes it. Only
  // another status or `clearStatus` does.
  menu.setStatus("Saved");
  menu.open();
  menu.close();
  EXPECT_EQ(menu.status(), "Saved");
  menu.clearStatus();
  EXPECT_EQ(menu.status(), "");
}

}  // namespace
}  // namespace vexar::port
