/*
 * Fills the menu's saves page and one page for each slot from what the hooks report, and draws the
 * picture of the slot the player is looking at. refresh() reads every slot into views and
 * thumbnails, then rebuilds the pages from them; the constructor runs it once and saving to a slot
 * runs it again. Drawing works only from that stored state: shownSlot() derives the slot from the
 * open page and cursor, drawFrame() prepares its place, and the picture goes in either at full
 * size as an inset or as a thumbnail drawn pixel by pixel.
 */
#include "port/menu/saves_page.h"

#include <array>
#include <cstdio>

#include "game/pc/platform_error.h"
#include "game/pc/screen.h"
#include "port/menu/menu_drawing.h"
#include "port/menu/standard_pages.h"

namespace vexar::port {

namespace {

constexpr int kPictureWidth = Overlay::kWidth;
constexpr int kPictureHeight = Overlay::kHeight;
constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kPictureWidth) * kPictureHeight;

// The slot's line beside the list's picture: its number and game time (the picture shows the
// place, and its name is written below it).
std::string slotLabel(int number, const SlotView& view) {
  // snprintf cuts a long time to fit the buffer, and the result is then cut again to the columns
  // left of the picture.
  char label[32];
  if (view.used) {
    std::snprintf(label, sizeof label, "%2d  %s", number, view.time.c_str());
  } else if (!view.problem.empty()) {
    std::snprintf(label, sizeof label, "%2d  not a save", number);
  } else {
    std::snprintf(label, sizeof label, "%2d  empty", number);
  }
  // Both the first and the last column belong to the label, hence the + 1.
  constexpr auto kRoom =
      static_cast<std::size_t>(SavesPage::kLastListColumn - MenuLayout::kLabelColumn + 1);
  return std::string(label).substr(0, kRoom);
}

}  // namespace

// Turns each block of scale by scale pixels into one. A picture of the wrong size or a scale below
// 1 gives an empty result, and pixels left over at the right and bottom edges when the scale does
// not divide evenly are dropped.
std::vector<uint8_t> shrinkPicture(const std::vector<uint8_t>& picture, int scale) {
  if (picture.size() != kPicturePixels || scale < 1) return {};
  const int width = kPictureWidth / scale;
  const int height = kPictureHeight / scale;
  std::vector<uint8_t> shrunk(static_cast<std::size_t>(width) * height, pc::kBlack);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      std::array<int, 4> count{};
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const std::size_t at =
              static_cast<std::size_t>(row * scale + dy) * kPictureWidth + column * scale + dx;
          // The mask keeps the index within the four counters whatever the byte holds.
          ++count[picture[at] & 3];
        }
      }
      const int lit = count[1] + count[2] + count[3];
      // A block stays black unless at least a quarter of it is lit: at scale 4, 3 lit pixels of 16
      // give 12 < 16 and stay black, while 4 are enough. Thin lines on black would vanish if black
      // competed as an equal.
      if (4 * lit < scale * scale) continue;
      int colour = 1;
      for (int c = 2; c <= 3; ++c) {
        // Only the lit colours compete, and a tie keeps the lower one: counts of 2, 3 and 3 for
        // colours 1 to 3 give colour 2.
        if (count[c] > count[colour]) colour = c;
      }
      shrunk[static_cast<std::size_t>(row) * width + column] = static_cast<uint8_t>(colour);
    }
  }
  return shrunk;
}

// The menu must already have the saves page, or refresh() throws, and must not yet have the slot
// pages, or addPage() throws. The entries capture `this`, so this object has to stay in place for
// as long as they can be chosen.
SavesPage::SavesPage(PortMenu& menu, SavesPageHooks hooks) : menu_(menu), hooks_(std::move(hooks)) {
  if (hooks_.slots < 1 || !hooks_.view || !hooks_.save || !hooks_.load || !hooks_.quickSave ||
      !hooks_.quickLoad) {
    throw pc::PlatformError("SavesPage: every hook must be set, and one slot at least");
  }
  // The slot pages have to exist before refresh(), which looks them up to fill them.
  for (int number = 1; number <= hooks_.slots; ++number) {
    menu_.addPage(slotPageId(number), "Slot " + std::to_string(number));
  }
  refresh();
}

std::string SavesPage::slotPageId(int number) {
  return std::string(kSavesPage) + "/" + std::to_string(number);
}

// Views and thumbnails are rebuilt together and share an index: slot numbers start at 1, so slot n
// is at n - 1 in both.
void SavesPage::refresh() {
  views_.clear();
  thumbnails_.clear();
  for (int number = 1; number <= hooks_.slots; ++number) {
    views_.push_back(hooks_.view(number));
    std::vector<uint8_t>& picture = views_.back().picture;
    // An empty picture is the mark for nothing to show: shownSlot() tests for it, and a picture
    // that passes is known to be full size.
    if (picture.size() != kPicturePixels) picture.clear();
    for (uint8_t& pixel : picture) pixel &= 3;
    thumbnails_.push_back(shrinkPicture(views_.back().picture, kThumbnailScale));
  }
  // Filling comes after the loop because the pages take their labels and details from the finished
  // views.
  fillSavesPage();
  for (int number = 1; number <= hooks_.slots; ++number) fillSlotPage(number);
}

// The entries come back in the same order and number each time, so a cursor kept by index in the
// menu stays on its line after a refresh.
void SavesPage::fillSavesPage() {
  MenuPage& page = menu_.page(kSavesPage);
  page.clear();
  page.add(MenuEntry::action("Quick save (F5)",
                             [this](PortMenu& menu) { menu.setStatus(hooks_.quickSave()); }))
      .add(MenuEntry::action("Quick load (F9)",
                             [this](PortMenu& menu) {
                               const Result<void> loaded = hooks_.quickLoad();
                               // A load that works closes the menu to show the game; a failed one
                               // keeps it open with the reason on the status line.
                               if (loaded) {
                                 menu.close();
                               } else {
                                 menu.setStatus(loaded.reason());
                               }
                             }))
      .add(MenuEntry::info("Rewind", "hold F8"))
      .add(MenuEntry::heading("Slots"));
  for (int number = 1; number <= hooks_.slots; ++number) {
    page.add(MenuEntry::link(slotLabel(number, views_[static_cast<std::size_t>(number - 1)]),
                             slotPageId(number)));
  }
}

void SavesPage::fillSlotPage(int number) {
  const SlotView& view = views_[static_cast<std::size_t>(number - 1)];
  MenuPage& page = menu_.page(slotPageId(number));
  page.clear();
  if (view.used) {
    page.add(MenuEntry::action("Load this save", [this, number](PortMenu& menu) {
      const Result<void> loaded = hooks_.load(number);
      if (loaded) {
        menu.close();
      } else {
        menu.setStatus(loaded.reason());
      }
    }));
  }
  // A file that is not a save still occupies the slot, so the label warns that saving replaces it.
  const bool taken = view.used || !view.problem.empty();
  // refresh() clears the page this action belongs to while the action is running. That works
  // because PortMenu::act() runs a copy of the callback, not the one stored in the entry.
  page.add(MenuEntry::action(taken ? "Save over it" : "Save here", [this, number](PortMenu& menu) {
    std::string status = hooks_.save(number);
    refresh();
    menu.setStatus(std::move(status));
  }));
  if (view.used) {
    page.add(MenuEntry::info("Game time", view.time)).add(MenuEntry::info("Place", view.place));
  } else if (!view.problem.empty()) {
    page.add(MenuEntry::info("The file here is not a save:")).add(MenuEntry::info(view.problem));
  }
}

// Compares whole ids instead of parsing the number, so an id with anything extra does not match. 0
// means no slot, as numbering starts at 1.
int SavesPage::slotOfPage(std::string_view id) const {
  for (int number = 1; number <= hooks_.slots; ++number) {
    if (id == slotPageId(number)) return number;
  }
  return 0;
}

std::optional<SavesPage::ShownSlot> SavesPage::shownSlot() const {
  if (!menu_.isOpen()) return std::nullopt;
  const MenuPage& page = menu_.currentPage();
  ShownSlot shown;
  if (page.id() == kSavesPage) {
    const std::optional<std::size_t> cursor = menu_.cursor();
    if (!cursor) return std::nullopt;
    const auto* link = std::get_if<LinkEntry>(&page.entries()[*cursor].kind);
    // The cursor is on quick save or quick load, which have no slot to picture.
    if (link == nullptr) return std::nullopt;
    shown = {slotOfPage(link->page), kListPicture};
  } else {
    shown = {slotOfPage(page.id()), kSlotPagePicture};
  }
  // The test for 0 must come first: it covers pages that belong to no slot, and without it the
  // index would be 0 - 1.
  if (shown.number == 0 || views_[static_cast<std::size_t>(shown.number - 1)].picture.empty()) {
    return std::nullopt;
  }
  return shown;
}

// Does the part both ways of drawing share and returns the slot, or nothing when there is no
// picture, in which case the overlay is left untouched.
std::optional<SavesPage::ShownSlot> SavesPage::drawFrame(Overlay& overlay) const {
  const std::optional<ShownSlot> shown = shownSlot();
  if (!shown) return std::nullopt;
  const PlaneRect& place = shown->place;
  overlay.fillBox(place.x, place.y, place.width, place.height, pc::kBlack);
  // One pixel outside the picture on each side, so the frame covers none of it: 1 less at the left
  // and top, 2 more in width and height.
  overlay.drawFrame(place.x - 1, place.y - 1, place.width + 2, place.height + 2, pc::kCyan);
  // Only in the list; a slot's own page already has the place as an info line.
  if (place == kListPicture) {
    // The place's name centred below the picture on the text grid, in the row above the menu's
    // lower rule.
    const std::string name = views_[static_cast<std::size_t>(shown->number - 1)].place.substr(
        0, static_cast<std::size_t>(place.width / Overlay::kCell_px));
    const int x = place.x + (place.width - Overlay::textWidth_px(name)) / 2;
    // Centring can land between two columns, so x is rounded down to the start of a text cell.
    overlay.drawText(x - x % Overlay::kCell_px, place.y + place.height + 2, name, pc::kWhite);
  }
  return shown;
}

void SavesPage::drawPicture(Overlay& overlay) const {
  const std::optional<ShownSlot> shown = drawFrame(overlay);
  if (!shown) return;
  overlay.setInset({views_[static_cast<std::size_t>(shown->number - 1)].picture, shown->place});
}

void SavesPage::drawThumbnail(Overlay& overlay) const {
  const std::optional<ShownSlot> shown = drawFrame(overlay);
  if (!shown) return;
  const PlaneRect& place = shown->place;
  // The reduction centred in the place (it is the reduction's size, or larger).
  const std::vector<uint8_t>& thumbnail = thumbnails_[static_cast<std::size_t>(shown->number - 1)];
  const int width = kPictureWidth / kThumbnailScale;
  const int height = kPictureHeight / kThumbnailScale;
  const int left = place.x + (place.width - width) / 2;
  const int top = place.y + (place.height - height) / 2;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      overlay.fillBox(left + column, top + row, 1, 1,
                      thumbnail[static_cast<std::size_t>(row) * width + column]);
    }
  }
}

}  // namespace vexar::port
