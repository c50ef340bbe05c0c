/*
 * Drives the Controls page as a player would: menu actions choose an entry, then takeKey or
 * takeButton hands the page the next key or button. Between them the tests check the status line,
 * the entry's label, the config the page writes to, and the save hooks, which record their calls
 * and can be made to fail. The page takes input only between the choosing of a binding entry and
 * the end of its wait; otherwise takeKey and takeButton return false and the input is the menu's.
 */
#include "port/input/controls_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "port/menu/standard_pages.h"
#include "tests/port/input/fake_key_names.h"

namespace vexar::port::input {
namespace {

using ::testing::ElementsAre;
using testing::FakeKeyNames;
using ::testing::IsEmpty;
using Saved = std::pair<std::string, std::vector<std::string>>;

// The menu with its standard pages and the Controls page, open on the Controls page.
class ControlsPageTest : public ::testing::Test {
 protected:
  // The order matters: the hooks are filled before the page is given them, and choose needs an
  // open menu that already has the Controls page.
  ControlsPageTest() {
    addStandardPages(menu, StandardMenuHooks{});
    hooks.saveBinding = [this](const std::string& name, const std::vector<std::string>& keys) {
      // Recorded before the result is decided, so a save that fails is in the list as well.
      saved.emplace_back(name, keys);
      return saveFails ? Result<void>(Failure{*saveFails}) : Result<void>();
    };
    hooks.saveValue = [this](const std::string& name, const std::string& value) {
      // A value goes in as a list of one, so that values and bindings share one list and their
      // order can be checked.
      saved.push_back({name, {value}});
      return saveFails ? Result<void>(Failure{*saveFails}) : Result<void>();
    };
    hooks.padNames = [] { return std::vector<std::string>{"Virtual pad"}; };
    page.emplace(menu, config, names, hooks);
    menu.open();
    choose("Controls");
  }

  const MenuEntry& current() const { return menu.currentPage().entries()[menu.cursor().value()]; }

  // Moves the cursor down to the first entry (from the one after it) whose label starts so,
  // and chooses it.
  void choose(std::string_view label, std::size_t skip = 0) {
    // The entry under the cursor is tested before the first move, so choosing the same entry again
    // needs no move. The limit of 60 turns a missing label into a failure instead of an endless
    // loop.
    for (int moves = 0; moves < 60; ++moves) {
      // skip drops only on a matching label: with skip 1 the first match takes it to 0 and the
      // second is chosen. An action's keys entry stands before its pad entry, so skip 1 means the
      // pad's.
      if (current().label.starts_with(label) && skip-- == 0) {
        menu.act(MenuAction::Choose);
        return;
      }
      menu.act(MenuAction::Down);
    }
    FAIL() << "no entry " << label;
  }

  std::string labelOf(std::size_t index) const { return menu.currentPage().entries()[index].label; }
  // With no match the result is the number of entries, which labelOf must not be given.
  std::size_t indexOf(std::string_view prefix, std::size_t skip = 0) const {
    const auto& entries = menu.currentPage().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].label.starts_with(prefix) && skip-- == 0) return i;
    }
    return entries.size();
  }

  // The name must be one the fake knows, because the result of find is used unchecked. The two
  // flags need exactly these spellings, though the table ignores case.
  bool key(std::string_view name) {
    return page->takeKey(*names.find(name), name == "Escape", name == "Backspace");
  }

  FakeKeyNames names;
  PortMenu menu;
  ControlsConfig config;
  ControlsPageHooks hooks;
  // Optional because it can be built only after the constructor body has filled the hooks.
  // Declared after the menu and config it works on, it is destroyed before them.
  std::optional<ControlsPage> page;
  std::vector<Saved> saved;
  std::optional<std::string> saveFails;
};

TEST_F(ControlsPageTest, ShowsEveryActionWithItsKeysAndThePads) {
  const auto& entries = menu.currentPage().entries();
  EXPECT_EQ(entries.front().label, "Gamepad");
  EXPECT_EQ(entries.front().valueText(), "Virtual pad");
  // The keys start at offset 17 of the label: ten letters and seven spaces here, five and twelve
  // for Enter.
  EXPECT_EQ(labelOf(indexOf("Walk right")), "Walk right       P");
  EXPECT_EQ(labelOf(indexOf("Enter")), "Enter            Return");
  // Its pad buttons: the pad's own, until one is bound; none of the pad's own for Speed.
  EXPECT_EQ(labelOf(indexOf("Walk right", 1)), "Walk right       DPadRight");
  EXPECT_EQ(labelOf(indexOf("Enter", 1)), "Enter            A");
  EXPECT_EQ(labelOf(indexOf("Speed", 1)), "Speed            -");
  EXPECT_TRUE(menu.currentPage().find("Cursor keys walk"));
  EXPECT_EQ(menu.currentPage().find("Stick dead zone")->valueText(), "25%");
}

TEST_F(ControlsPageTest, AKeyPressedAfterChoosingIsBoundSavedAndShown) {
  choose("Walk right");
  EXPECT_TRUE(page->waitingForKey());
  EXPECT_EQ(menu.status(), "Press a key for Walk right (ESC: keep, Backspace: clear)");
  EXPECT_TRUE(key("D"));
  EXPECT_FALSE(page->waitingForKey());
  EXPECT_EQ(menu.status(), "D bound to Walk right");
  // Only the added key is saved; the game's own P is shown in the label but is no part of the
  // binding.
  EXPECT_THAT(saved, ElementsAre(Saved{"walk_right", {"D"}}));
  EXPECT_EQ(config.bindings.actionOfKey(KeyCode{'d'}, ControlContext::Play), GameAction::WalkRight);
  EXPECT_EQ(labelOf(indexOf("Walk right")), "Walk right       P + D");
  // The cursor stays on the entry that was chosen.
  EXPECT_EQ(menu.cursor(), indexOf("Walk right"));
  // Not waiting: a key is the menu's again.
  EXPECT_FALSE(key("E"));
}

TEST_F(ControlsPageTest, TheKeysHelpListsTheKeysAndButtonsAsBound) {
  // The lines under a help line, as label and detail.
  const auto under = [this](std::string_view label, int skip) {
    // Read afresh on each call, because a binding changes the page's lines.
    const auto& help = menu.page(kKeysPage).entries();
    for (std::size_t i = 0; i < help.size(); ++i) {
      if (help[i].label != label) continue;
      const MenuEntry& line = help[i + 1 + static_cast<std::size_t>(skip)];
      return line.label + "=" + line.valueText();
    }
    return std::string("none");
  };
  EXPECT_EQ(under("One step right / left", 0), "  on a pad=RightShoulder / LeftShoulder");
  choose("Walk left");
  EXPECT_TRUE(key("A"));
  EXPECT_EQ(under("Walk right / left", 0), "  or the cursor keys=\x1A / \x1B");
  // The bound keys get a line of their own, with - for the side that has none, and the pad's line
  // follows at 2. Select has no bound key, so its pad line comes at 0.
  EXPECT_EQ(under("Walk right / left", 1), "  or the keys=- / A");
  EXPECT_EQ(under("Walk right / left", 2), "  on a pad=DPadRight / DPadLeft");
  EXPECT_EQ(under("Select", 0), "  on a pad=A");
}

TEST_F(ControlsPageTest, RefusedKeysAreShownAndNothingIsSaved) {
  // Bound straight in the config, past the page, so this binding calls no save hook and the list
  // can be checked for being empty.
  ASSERT_TRUE(config.bindings.bindKey(GameAction::WalkLeft, *names.find("A"), names));
  const std::pair<const char*, const char*> cases[] = {
      {"F1", "F1 is a port key and cannot be bound"},
      {"Space", "Space is the game's own key for Jump"},
      {"O", "O is the game's own key for Walk left and cannot be moved"},
      {"A", "A is bound to Walk left already"},
  };
  for (const auto& [name, status] : cases) {
    choose("Jump");
    // A refused key still counts as taken, so the menu is not to act on it.
    EXPECT_TRUE(key(name));
    EXPECT_EQ(menu.status(), status);
  }
  EXPECT_THAT(saved, IsEmpty());
  EXPECT_THAT(config.bindings.keyNames(GameAction::Jump), IsEmpty());
}

TEST_F(ControlsPageTest, EscKeepsWhatWasBoundBackspaceClearsIt) {
  ASSERT_TRUE(config.bindings.bindKey(GameAction::Jump, *names.find("J"), names));
  choose("Jump");
  EXPECT_TRUE(key("Escape"));
  EXPECT_EQ(menu.status(), "");
  EXPECT_THAT(config.bindings.keyNames(GameAction::Jump), ElementsAre("J"));
  EXPECT_THAT(saved, IsEmpty());

  menu.act(MenuAction::Choose);
  EXPECT_TRUE(key("Backspace"));
  EXPECT_EQ(menu.status(), "Jump: its own keys only");
  // Clearing is saved as an empty list under the action's name.
  EXPECT_THAT(saved, ElementsAre(Saved{"jump", {}}));
  EXPECT_THAT(config.bindings.keyNames(GameAction::Jump), IsEmpty());
}

TEST_F(ControlsPageTest, AButtonIsBoundFromThePadStartKeepsWhatWasBound) {
  choose("Jump", 1);  // the pad buttons' entry
  EXPECT_TRUE(page->waitingForButton());
  EXPECT_TRUE(key("D"));  // a key while waiting for a button: taken, nothing bound
  EXPECT_TRUE(page->waitingForButton());
  EXPECT_TRUE(page->takeButton(PadButton::X));
  EXPECT_EQ(menu.status(), "X bound to Jump");
  EXPECT_THAT(saved, ElementsAre(Saved{"pad_jump", {"X"}}));
  // A bound button replaces the pad's own in the label, where a bound key is added to the game's,
  // as in P + D.
  EXPECT_EQ(labelOf(indexOf("Jump", 1)), "Jump             X");

  menu.act(MenuAction::Choose);
  EXPECT_TRUE(page->takeButton(PadButton::Start));
  EXPECT_FALSE(page->waitingForButton());
  menu.act(MenuAction::Choose);
  EXPECT_TRUE(page->takeButton(PadButton::X));
  EXPECT_EQ(menu.status(), "X is bound to Jump already");
  // The refused X ended the wait too, so A is not taken.
  EXPECT_FALSE(page->takeButton(PadButton::A));  // the menu's own again
}

TEST_F(ControlsPageTest, TheKeysHelpSaysWhetherTheCursorKeysWalk) {
  auto helpLabels = [&] {
    std::vector<std::string> labels;
    for (const MenuEntry& entry : menu.page(kKeysPage).entries()) labels.push_back(entry.label);
    return labels;
  };
  EXPECT_THAT(helpLabels(), ::testing::Contains("  or the cursor keys"));
  EXPECT_EQ(menu.page(kKeysPage).find("  or the cursor keys")->valueText(), "\x1A / \x1B");
  choose("Cursor keys walk");
  EXPECT_THAT(helpLabels(), ::testing::Not(::testing::Contains("  or the cursor keys")));
  menu.act(MenuAction::Choose);
  const std::vector<std::string> labels = helpLabels();
  const auto at = std::ranges::find(labels, "Walk right / left");
  // An ASSERT, because the next check reads the element after the one found.
  ASSERT_NE(at, labels.end());
  EXPECT_EQ(*(at + 1), "  or the cursor keys");
}

TEST_F(ControlsPageTest, OptionsAreSavedAsValuesAndAFailedSaveIsShown) {
  choose("Cursor keys walk");
  EXPECT_FALSE(config.cursorWalk);
  menu.act(MenuAction::Down);
  // One step is 5: 25 goes up to 30 here, and Left brings it back to 25 below.
  menu.act(MenuAction::Right);
  EXPECT_EQ(config.deadZone_percent, 30);
  EXPECT_THAT(saved, ElementsAre(Saved{"cursor_walk", {"false"}}, Saved{"dead_zone", {"30"}}));

  saveFails = "settings cannot be saved until vexar.toml:3 is fixed";
  menu.act(MenuAction::Left);
  EXPECT_EQ(menu.status(), *saveFails);
  EXPECT_EQ(config.deadZone_percent, 25);  // it takes effect all the same
}

TEST_F(ControlsPageTest, LeavingThePageStopsTheWait) {
  choose("Walk left");
  // Back reaches the menu without passing through takeKey, so the page has to end its wait on
  // being left; otherwise the D below would be bound to Walk left.
  menu.act(MenuAction::Back);  // a backend that did not hand the key over first
  EXPECT_FALSE(page->waitingForKey());
  EXPECT_FALSE(key("D"));
  menu.close();
  EXPECT_FALSE(page->takeButton(PadButton::X));
  EXPECT_TRUE(config.bindings.empty());
}

}  // namespace
}  // namespace vexar::port::input
