/*
 * Builds menu entries, keeps them in pages found by id, and turns each menu action into a cursor
 * move, a value change, a callback or a step between pages. The pages hold the entries; the path
 * holds one cursor and scroll position for each page opened on the way down, and an empty path
 * means a closed menu. Entries may change between actions, so positions go through settled()
 * before use: act() stores the result, while cursor() and firstVisible() only compute it. Values
 * are not cached here: they are read through an entry's binding and written back only when they
 * differ.
 */
#include "port/menu/port_menu.h"

#include <algorithm>
#include <cstdint>

#include "game/pc/platform_error.h"

namespace vexar::port {

namespace {

using pc::PlatformError;

// The factories call this before they move the label or the callbacks, so the message still has
// the label and the check sees the real callback.
void require(bool holds, const std::string& label, const char* what) {
  if (!holds) throw PlatformError("menu entry \"" + label + "\": " + what);
}

void adjustToggle(const ToggleEntry& entry) { entry.value.set(!entry.value.get()); }

// The position is looked up by value on each call, so a name listed twice counts as its first
// occurrence.
void adjustChoice(const ChoiceEntry& entry, int direction) {
  const std::string current = entry.value.get();
  const auto& names = entry.names;
  const auto found = std::find(names.begin(), names.end(), current);
  // Signed, so that one step back from index 0 gives -1 instead of wrapping to a huge unsigned
  // number.
  const auto count = static_cast<std::ptrdiff_t>(names.size());
  std::ptrdiff_t next = 0;
  if (found == names.end()) {
    // A value the list does not hold (set elsewhere): either way lands on the list.
    next = direction > 0 ? 0 : count - 1;
  } else {
    // Adding count keeps the sum from going negative before the remainder: with 3 names, Left from
    // index 0 gives (0 - 1 + 3) % 3 = 2, and Right from index 2 gives (2 + 1 + 3) % 3 = 0.
    next = ((found - names.begin()) + direction + count) % count;
  }
  const std::string& chosen = names[static_cast<std::size_t>(next)];
  // A list of one name wraps onto itself; its set is then not called.
  if (chosen != current) entry.value.set(chosen);
}

void adjustNumber(const NumberEntry& entry, int direction) {
  const int current = entry.value.get();
  const int next = stepNumber(entry.range, current, direction);
  // At the end of the range stepNumber() returns the current value, and set is not called.
  if (next != current) entry.value.set(next);
}

// Changes the value of an adjustable entry one way; other entries are left alone.
void adjust(const MenuEntry& entry, int direction) {
  if (const auto* toggle = std::get_if<ToggleEntry>(&entry.kind)) {
    // A toggle has two values, so the direction does not matter: Left and Right both flip it.
    adjustToggle(*toggle);
  } else if (const auto* choice = std::get_if<ChoiceEntry>(&entry.kind)) {
    adjustChoice(*choice, direction);
  } else if (const auto* number = std::get_if<NumberEntry>(&entry.kind)) {
    adjustNumber(*number, direction);
  }
}

std::optional<std::size_t> firstSelectable(const std::vector<MenuEntry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].selectable()) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> lastSelectable(const std::vector<MenuEntry>& entries) {
  // Counts from size down to 1 and looks at i - 1, because an unsigned index could not drop below
  // 0 to end the loop.
  for (std::size_t i = entries.size(); i > 0; --i) {
    if (entries[i - 1].selectable()) return i - 1;
  }
  return std::nullopt;
}

// The largest scroll position that still fills the screen: 25 entries with 18 visible give 7, and
// 18 or fewer give 0. Comparing first keeps the unsigned subtraction from wrapping.
std::size_t lastTop(std::size_t entryCount) {
  return entryCount > PortMenu::kVisibleEntries ? entryCount - PortMenu::kVisibleEntries : 0;
}

}  // namespace

// --- Entries ---

MenuEntry MenuEntry::action(std::string label, std::function<void(PortMenu&)> run) {
  require(static_cast<bool>(run), label, "an action needs its callback");
  return MenuEntry{std::move(label), ActionEntry{std::move(run)}};
}

MenuEntry MenuEntry::toggle(std::string label, ToggleBinding value) {
  require(static_cast<bool>(value), label, "a toggle needs get and set");
  return MenuEntry{std::move(label), ToggleEntry{std::move(value)}};
}

MenuEntry MenuEntry::choice(std::string label, std::vector<std::string> names,
                            ChoiceBinding value) {
  require(static_cast<bool>(value), label, "a choice needs get and set");
  require(!names.empty(), label, "a choice needs at least one name");
  return MenuEntry{std::move(label), ChoiceEntry{std::move(names), std::move(value)}};
}

MenuEntry MenuEntry::number(std::string label, NumberRange range, NumberBinding value) {
  require(static_cast<bool>(value), label, "a number needs get and set");
  require(range.minimum <= range.maximum && range.step > 0, label,
          "a number needs minimum <= maximum and a step above 0");
  return MenuEntry{std::move(label), NumberEntry{std::move(range), std::move(value)}};
}

// The target is not checked here, so a link may be made before its page is added; enter() throws
// if the page is still unknown when the link is followed.
MenuEntry MenuEntry::link(std::string label, std::string page) {
  return MenuEntry{std::move(label), LinkEntry{std::move(page)}};
}

MenuEntry MenuEntry::info(std::string label, std::string detail) {
  return MenuEntry{std::move(label), InfoEntry{std::move(detail), false}};
}

MenuEntry MenuEntry::heading(std::string label) {
  return MenuEntry{std::move(label), InfoEntry{{}, true}};
}

// The same three kinds that adjust() handles; a new adjustable kind has to be added in both
// places.
bool MenuEntry::adjustable() const {
  return std::holds_alternative<ToggleEntry>(kind) || std::holds_alternative<ChoiceEntry>(kind) ||
         std::holds_alternative<NumberEntry>(kind);
}

std::string MenuEntry::valueText() const {
  if (const auto* toggle = std::get_if<ToggleEntry>(&kind)) {
    return std::string(toggle->value.get() ? kOnText : kOffText);
  }
  // The bound value as it is, even when it is not among the entry's names.
  if (const auto* choice = std::get_if<ChoiceEntry>(&kind)) return choice->value.get();
  if (const auto* number = std::get_if<NumberEntry>(&kind)) {
    const int value = number->value.get();
    return number->range.format ? number->range.format(value) : std::to_string(value);
  }
  if (const auto* info = std::get_if<InfoEntry>(&kind)) return info->detail;
  return {};
}

// Values between steps snap to the neighbouring step rather than moving by a full one. With 0 to
// 100 in steps of 30 the stops are 0, 30, 60, 90, 100: from 45, up gives 60 and down gives 30. A
// value outside the range goes to a bound first. Any direction that is not positive counts as
// down.
int stepNumber(const NumberRange& range, int value, int direction) {
  // In 64 bits, so that a step past the largest int cannot overflow.
  const int64_t minimum = range.minimum;
  const int64_t step = range.step;
  if (direction > 0) {
    if (value < range.minimum) return range.minimum;
    if (value >= range.maximum) return range.maximum;
    // Whole steps already taken, plus one: 90 gives (90 / 30 + 1) * 30 = 120, which the next line
    // cuts to the maximum of 100.
    const int64_t next = minimum + ((value - minimum) / step + 1) * step;
    return static_cast<int>(std::min<int64_t>(next, range.maximum));
  }
  if (value > range.maximum) return range.maximum;
  if (value <= range.minimum) return range.minimum;
  // Rounding up makes an off-step value fall to the step just below it: 100 gives (100 + 29) / 30
  // = 4, then (4 - 1) * 30 = 90. Rounding down would give 3 and skip to 60.
  const int64_t stepsAbove = (value - minimum + step - 1) / step;  // rounded up
  return static_cast<int>(std::max<int64_t>(minimum + (stepsAbove - 1) * step, minimum));
}

// --- Pages ---

MenuPage& MenuPage::add(MenuEntry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

MenuPage& MenuPage::insert(std::size_t index, MenuEntry entry) {
  // An index equal to the size is allowed and appends.
  if (index > entries_.size()) {
    throw PlatformError("MenuPage::insert(" + std::to_string(index) + "): page \"" + id_ +
                        "\" has " + std::to_string(entries_.size()) + " entries");
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  return *this;
}

bool MenuPage::remove(std::string_view label) {
  const std::optional<std::size_t> index = indexOf(label);
  if (!index) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

// The pointer goes into the page's vector, so use it before entries are added, inserted, removed
// or cleared.
const MenuEntry* MenuPage::find(std::string_view label) const {
  const std::optional<std::size_t> index = indexOf(label);
  return index ? &entries_[*index] : nullptr;
}

std::optional<std::size_t> MenuPage::indexOf(std::string_view label) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].label == label) return i;
  }
  return std::nullopt;
}

// --- The menu ---

PortMenu::PortMenu(std::string mainTitle) {
  // The main page exists from the start and PortMenu has no way to remove a page, so open() finds
  // it.
  pages_.emplace(std::string(kMainPage), MenuPage(std::string(kMainPage), std::move(mainTitle)));
}

MenuPage& PortMenu::page(std::string_view id) {
  // Dropping const is valid here because this overload runs only on a menu that is not const.
  return const_cast<MenuPage&>(static_cast<const PortMenu&>(*this).page(id));
}

const MenuPage& PortMenu::page(std::string_view id) const {
  const auto found = pages_.find(id);
  if (found == pages_.end()) {
    throw PlatformError("PortMenu::page(\"" + std::string(id) + "\"): no such page");
  }
  return found->second;
}

bool PortMenu::hasPage(std::string_view id) const { return pages_.find(id) != pages_.end(); }

// The returned reference stays valid as more pages are added, since a std::map does not move its
// elements.
MenuPage& PortMenu::addPage(std::string id, std::string title) {
  if (hasPage(id)) {
    throw PlatformError("PortMenu::addPage(\"" + id + "\"): the page exists already");
  }
  // A separate copy, because the id is needed twice, as the map's key and inside the page, and is
  // moved into the page below.
  std::string key = id;
  return pages_.emplace(std::move(key), MenuPage(std::move(id), std::move(title))).first->second;
}

void PortMenu::open() {
  // Earlier positions are dropped, so reopening starts again at the top of the main page.
  path_.clear();
  enter(std::string(kMainPage));
}

void PortMenu::enter(const std::string& pageId) {
  // Runs before the path changes, so a failed link leaves the player where they were.
  page(pageId);  // throws for a link to a page nobody added
  path_.push_back(settled(Place{pageId, 0, 0}));
}

const MenuPage& PortMenu::currentPage() const {
  if (!isOpen()) throw PlatformError("PortMenu::currentPage(): the menu is closed");
  return page(path_.back().page);
}

std::optional<std::size_t> PortMenu::cursor() const {
  if (!isOpen()) return std::nullopt;
  const Place here = settled(path_.back());
  const auto& entries = currentPage().entries();
  // On a page with nothing to select settled() leaves the cursor at 0, so that line has to be
  // checked before it is reported as chosen.
  if (here.cursor < entries.size() && entries[here.cursor].selectable()) return here.cursor;
  return std::nullopt;
}

std::size_t PortMenu::firstVisible() const { return isOpen() ? settled(path_.back()).top : 0; }

PortMenu::Place PortMenu::settled(const Place& place) const {
  const auto& entries = page(place.page).entries();
  Place result = place;
  if (entries.empty()) return Place{place.page, 0, 0};

  if (result.cursor >= entries.size() || !entries[result.cursor].selectable()) {
    // The nearest selectable entry below, else above; the first line if there is none.
    std::optional<std::size_t> found;
    // A cursor past the end starts at the last entry: after a page shrinks from 10 entries to 6,
    // cursor 9 is looked for from 5.
    for (std::size_t i = std::min(result.cursor, entries.size() - 1); i < entries.size(); ++i) {
      if (entries[i].selectable()) {
        found = i;
        break;
      }
    }
    if (!found) found = lastSelectable(entries);
    result.cursor = found.value_or(0);
  }

  result.top = std::min(result.top, lastTop(entries.size()));
  // Skipped on a page of read-only lines, where the cursor rests at 0 and would pull a scrolled
  // page back to its top.
  if (entries[result.cursor].selectable()) {
    if (result.cursor < result.top) result.top = result.cursor;
    if (result.cursor >= result.top + kVisibleEntries) {
      // Puts the cursor on the last visible line: cursor 20 with top 0 gives top 3, showing
      // entries 3 to 20.
      result.top = result.cursor + 1 - kVisibleEntries;
    }
  }
  return result;
}

// Expects a settled place, which act() provides: the cursor then lies between the first and last
// selectable entries, and the loop below wraps from one to the other. It ends because at least one
// entry is selectable; if there is only one, the cursor stays on it.
void PortMenu::moveCursor(Place& place, int direction) const {
  const auto& entries = page(place.page).entries();
  const auto first = firstSelectable(entries);
  if (!first) {
    scroll(place, direction);
    return;
  }
  const auto last = lastSelectable(entries);
  std::size_t next = place.cursor;
  do {
    if (direction > 0) {
      next = next == *last ? *first : next + 1;
    } else {
      next = next == *first ? *last : next - 1;
    }
  } while (!entries[next].selectable());
  place.cursor = next;

  // Keep the cursor on screen; at either end, show the headings and notes beyond it too.
  if (next == *first) {
    place.top = 0;
  } else if (next == *last) {
    place.top = lastTop(entries.size());
  }
  // These two checks come last because the jump to either end may leave the cursor off screen: a
  // first selectable entry at index 20 sets top to 0 above, and is then brought back into view
  // with top 3.
  if (next < place.top) place.top = next;
  if (next >= place.top + kVisibleEntries) place.top = next + 1 - kVisibleEntries;
}

// Moves the view by one line and stops at both ends, unlike the cursor, which wraps.
void PortMenu::scroll(Place& place, int direction) const {
  const std::size_t limit = lastTop(page(place.page).entries().size());
  if (direction > 0 && place.top < limit) ++place.top;
  if (direction < 0 && place.top > 0) --place.top;
}

void PortMenu::act(MenuAction action) {
  if (!isOpen()) return;
  // Stored, not just computed, so that moveCursor() starts from a position valid for the page as
  // it is now.
  path_.back() = settled(path_.back());
  Place& here = path_.back();
  const auto& entries = page(here.page).entries();
  const MenuEntry* entry = nullptr;
  if (const auto at = cursor()) entry = &entries[*at];

  switch (action) {
    case MenuAction::Up:
    case MenuAction::Down:
      moveCursor(here, action == MenuAction::Down ? 1 : -1);
      return;
    case MenuAction::Left:
    case MenuAction::Right:
      if (entry == nullptr) return;
      if (const auto* link = std::get_if<LinkEntry>(&entry->kind)) {
        // Entering a page grows the path and may move its elements, so `here` must not be used
        // afterwards. Left on a link does nothing; going up is left to Back.
        if (action == MenuAction::Right) enter(link->page);
        return;
      }
      adjust(*entry, action == MenuAction::Right ? 1 : -1);
      return;
    case MenuAction::Choose:
      if (entry == nullptr) return;
      if (const auto* run = std::get_if<ActionEntry>(&entry->kind)) {
        // A copy: the action may change this very page, or close the menu.
        const auto callback = run->run;
        callback(*this);
      } else if (const auto* link = std::get_if<LinkEntry>(&entry->kind)) {
        enter(link->page);
      } else if (!std::holds_alternative<NumberEntry>(entry->kind)) {
        adjust(*entry, 1);  // a toggle flips, a choice moves on; a number needs Left or Right
      }
      return;
    case MenuAction::Back:
      // On the main page this removes the last place and so closes the menu.
      path_.pop_back();
      return;
    case MenuAction::Close:
      close();
      return;
  }
}

}  // namespace vexar::port
