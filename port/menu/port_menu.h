#pragma once

// The port menu as a model: pages of entries, a cursor, and what each menu action does to them.
// It draws nothing (drawMenu does) and knows no setting: every entry reads and changes its value
// through the callbacks it was given, which the program wires to the settings and the port.
//
// Pages are data: any part of the port adds its own entries and pages,
//   menu.page("controls").add(MenuEntry::toggle("Cursor keys walk", binding));
//   menu.addPage("slots", "Save slots");

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "port/menu/menu_action.h"

namespace vexar::port {

class PortMenu;

// How an entry reads and changes one value. Both must be set.
template <typename T>
struct Binding {
  std::function<T()> get;
  std::function<void(const T&)> set;

  explicit operator bool() const { return get && set; }
};
using ToggleBinding = Binding<bool>;
using NumberBinding = Binding<int>;
using ChoiceBinding = Binding<std::string>;

// The values a number entry takes: minimum, minimum + step, ... up to maximum (which is always
// one of them even off the steps). `format` shows a value; without it the plain number.
struct NumberRange {
  int minimum = 0;
  int maximum = 0;
  int step = 1;
  std::function<std::string(int)> format;
};

struct ActionEntry {
  std::function<void(PortMenu&)> run;
};
struct ToggleEntry {
  ToggleBinding value;
};
struct ChoiceEntry {
  std::vector<std::string> names;
  ChoiceBinding value;
};
struct NumberEntry {
  NumberRange range;
  NumberBinding value;
};
struct LinkEntry {
  std::string page;
};
// A line to read, not to choose: a heading, or a label with an optional detail on the right.
struct InfoEntry {
  std::string detail;
  bool heading = false;
};

struct MenuEntry {
  using Kind =
      std::variant<ActionEntry, ToggleEntry, ChoiceEntry, NumberEntry, LinkEntry, InfoEntry>;

  std::string label;
  Kind kind;

  // The ways to make one. A missing callback, an empty list of names or an empty range throws
  // PlatformError: a programming error of the caller.
  static MenuEntry action(std::string label, std::function<void(PortMenu&)> run);
  static MenuEntry toggle(std::string label, ToggleBinding value);
  static MenuEntry choice(std::string label, std::vector<std::string> names, ChoiceBinding value);
  static MenuEntry number(std::string label, NumberRange range, NumberBinding value);
  static MenuEntry link(std::string label, std::string page);
  static MenuEntry info(std::string label, std::string detail = {});
  static MenuEntry heading(std::string label);

  // Info lines and headings are passed over by the cursor.
  bool selectable() const { return !std::holds_alternative<InfoEntry>(kind); }
  // Toggles, choices and numbers: Left and Right change them.
  bool adjustable() const;
  // What is shown on the right: "On", "amber", "50%", an info line's detail; empty for the rest.
  std::string valueText() const;
};

// How a toggle's value reads.
inline constexpr std::string_view kOnText = "On";
inline constexpr std::string_view kOffText = "Off";

// The next value of a number entry in `direction` (+1 or -1): the next step above or below
// `value`, kept within the range.
int stepNumber(const NumberRange& range, int value, int direction);

class MenuPage {
 public:
  MenuPage(std::string id, std::string title) : id_(std::move(id)), title_(std::move(title)) {}

  const std::string& id() const { return id_; }
  const std::string& title() const { return title_; }
  const std::vector<MenuEntry>& entries() const { return entries_; }

  MenuPage& add(MenuEntry entry);
  MenuPage& insert(std::size_t index, MenuEntry entry);  // index <= entries().size()
  bool remove(std::string_view label);                   // the first entry with that label
  void clear() { entries_.clear(); }
  const MenuEntry* find(std::string_view label) const;
  std::optional<std::size_t> indexOf(std::string_view label) const;  // of the first such entry

 private:
  std::string id_;
  std::string title_;
  std::vector<MenuEntry> entries_;
};

class PortMenu {
 public:
  static constexpr std::string_view kMainPage = "main";
  // Entry lines a page shows at once; a longer page scrolls with its cursor.
  static constexpr std::size_t kVisibleEntries = 18;

  explicit PortMenu(std::string mainTitle = "VEXAR");
  // Entries' callbacks may hold on to their menu: it stays where it was made.
  PortMenu(const PortMenu&) = delete;
  PortMenu& operator=(const PortMenu&) = delete;

  // Pages by id. page() of an unknown id and addPage() of a known one throw PlatformError.
  MenuPage& page(std::string_view id);
  const MenuPage& page(std::string_view id) const;
  bool hasPage(std::string_view id) const;
  MenuPage& addPage(std::string id, std::string title);

  // Opening shows the main page with the cursor on its first entry.
  void open();
  void close() { path_.clear(); }
  bool isOpen() const { return !path_.empty(); }

  // The one input. Does nothing while the menu is closed. Values change through their entries'
  // `set`, called once for each change and never when a value stays the same (a number at the
  // end of its range).
  void act(MenuAction action);

  // What is shown (only while open).
  const MenuPage& currentPage() const;
  std::optional<std::size_t> cursor() const;  // nothing on a page without a selectable entry
  std::size_t firstVisible() const;           // the entry on the first line shown
  // How many pages deep: 1 on the main page.
  std::size_t depth() const { return path_.size(); }

  // The line at the bottom of every page, set by the program ("Saved", a write error); it stays
  // until replaced or cleared.
  void setStatus(std::string text) { status_ = std::move(text); }
  void clearStatus() { status_.clear(); }
  const std::string& status() const { return status_; }

 private:
  // Where the player is on one page of the way down from the main page.
  struct Place {
    std::string page;
    std::size_t cursor = 0;
    std::size_t top = 0;
  };

  // The place made valid for its page as it is now (entries may have been added or removed
  // since the last action).
  Place settled(const Place& place) const;
  void moveCursor(Place& place, int direction) const;
  void scroll(Place& place, int direction) const;
  void enter(const std::string& pageId);

  std::map<std::string, MenuPage, std::less<>> pages_;
  std::vector<Place> path_;  // the main page first, the page shown last; empty when closed
  std::string status_;
};

}  // namespace vexar::port
