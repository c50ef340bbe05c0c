#include "port/menu/saves_page.h"

#include <array>
#include <cstdio>

#include "game/pc/platform_error.h"
#include "game/pc/screen.h"
#include "port/menu/standard_pages.h"

namespace vexar::port {

namespace {

constexpr int kPictureWidth = Overlay::kWidth;
constexpr int kPictureHeight = Overlay::kHeight;
constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kPictureWidth) * kPictureHeight;

std::string slotLabel(int number, const SlotView& view) {
  char label[64];
  if (view.used) {
    std::snprintf(label, sizeof label, "%2d  %s  %s", number, view.time.c_str(),
                  view.place.c_str());
  } else if (!view.problem.empty()) {
    std::snprintf(label, sizeof label, "%2d  not a save", number);
  } else {
    std::snprintf(label, sizeof label, "%2d  empty", number);
  }
  return label;
}

// A picture `scale` times smaller, with a cyan frame around it.
void drawPicture(Overlay& overlay, const std::vector<uint8_t>& picture, int scale, int x, int y) {
  const int width = kPictureWidth / scale;
  const int height = kPictureHeight / scale;
  if (picture.size() != static_cast<std::size_t>(width) * height) return;
  overlay.drawFrame(x - 1, y - 1, width + 2, height + 2, pc::kCyan);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      overlay.fillBox(x + column, y + row, 1, 1,
                      picture[static_cast<std::size_t>(row) * width + column]);
    }
  }
}

}  // namespace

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
          ++count[picture[at] & 3];
        }
      }
      const int lit = count[1] + count[2] + count[3];
      if (4 * lit < scale * scale) continue;
      int colour = 1;
      for (int c = 2; c <= 3; ++c) {
        if (count[c] > count[colour]) colour = c;
      }
      shrunk[static_cast<std::size_t>(row) * width + column] = static_cast<uint8_t>(colour);
    }
  }
  return shrunk;
}

SavesPage::SavesPage(PortMenu& menu, SavesPageHooks hooks) : menu_(menu), hooks_(std::move(hooks)) {
  if (hooks_.slots < 1 || !hooks_.view || !hooks_.save || !hooks_.load || !hooks_.quickSave ||
      !hooks_.quickLoad) {
    throw pc::PlatformError("SavesPage: every hook must be set, and one slot at least");
  }
  for (int number = 1; number <= hooks_.slots; ++number) {
    menu_.addPage(slotPageId(number), "Slot " + std::to_string(number));
  }
  refresh();
}

std::string SavesPage::slotPageId(int number) {
  return std::string(kSavesPage) + "/" + std::to_string(number);
}

void SavesPage::refresh() {
  views_.clear();
  small_.clear();
  large_.clear();
  for (int number = 1; number <= hooks_.slots; ++number) {
    views_.push_back(hooks_.view(number));
    small_.push_back(shrinkPicture(views_.back().picture, kSmallScale));
    large_.push_back(shrinkPicture(views_.back().picture, kLargeScale));
  }
  fillSavesPage();
  for (int number = 1; number <= hooks_.slots; ++number) fillSlotPage(number);
}

void SavesPage::fillSavesPage() {
  MenuPage& page = menu_.page(kSavesPage);
  page.clear();
  page.add(MenuEntry::action("Quick save (F5)",
                             [this](PortMenu& menu) { menu.setStatus(hooks_.quickSave()); }))
      .add(MenuEntry::action("Quick load (F9)",
                             [this](PortMenu& menu) {
                               std::string status = hooks_.quickLoad();
                               if (status.empty()) {
                                 menu.close();
                               } else {
                                 menu.setStatus(std::move(status));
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
      std::string status = hooks_.load(number);
      if (status.empty()) {
        menu.close();
      } else {
        menu.setStatus(std::move(status));
      }
    }));
  }
  const bool taken = view.used || !view.problem.empty();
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

int SavesPage::shownSlot(int& scale) const {
  if (!menu_.isOpen()) return 0;
  const MenuPage& page = menu_.currentPage();
  if (page.id() == kSavesPage) {
    const std::optional<std::size_t> cursor = menu_.cursor();
    if (!cursor) return 0;
    const auto* link = std::get_if<LinkEntry>(&page.entries()[*cursor].kind);
    if (link == nullptr) return 0;
    for (int number = 1; number <= hooks_.slots; ++number) {
      if (link->page == slotPageId(number)) {
        scale = kSmallScale;
        return number;
      }
    }
    return 0;
  }
  for (int number = 1; number <= hooks_.slots; ++number) {
    if (page.id() == slotPageId(number)) {
      scale = kLargeScale;
      return number;
    }
  }
  return 0;
}

void SavesPage::drawThumbnail(Overlay& overlay) const {
  int scale = 0;
  const int number = shownSlot(scale);
  if (number == 0) return;
  const auto index = static_cast<std::size_t>(number - 1);
  if (scale == kSmallScale) {
    drawPicture(overlay, small_[index], scale, kSmallX, kSmallY);
  } else {
    drawPicture(overlay, large_[index], scale, kLargeX, kLargeY);
  }
}

}  // namespace vexar::port
