#pragma once

// The port menu's Save / Load page: quick save and quick load, the ten slots with their game
// time, and a page for each slot (load it, save over it), with the picture the slot was saved
// at shown at half the screen's size over the menu. The page holds only what is shown: the
// program gives the slots and does the saving and loading through the hooks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/pc/result.h"
#include "port/menu/overlay.h"
#include "port/menu/port_menu.h"

namespace vexar::port {

// One slot as the page shows it.
struct SlotView {
  bool used = false;
  std::string time;     // the game time it was saved at, "4:05"
  std::string place;    // "Sector 2"
  std::string problem;  // a file in the slot that is not a save: why (the slot can be saved over)
  // The picture it was saved at: 320 x 200 colour indices 0-3, row by row (empty: none).
  std::vector<uint8_t> picture;
};

struct SavesPageHooks {
  int slots = 10;
  std::function<SlotView(int number)> view;  // slots 1 to `slots`
  // A save returns the line the menu's status shows after it. A load that goes ahead closes
  // the menu, so the game goes on from the save; one that cannot is a failure, its reason the
  // status line.
  std::function<std::string(int number)> save;
  std::function<Result<void>(int number)> load;
  std::function<std::string()> quickSave;
  std::function<Result<void>()> quickLoad;
};

class SavesPage {
 public:
  // Where the picture of the slot shown goes, half the screen's size in a cyan frame: beside the
  // slots on the Save / Load page (the slot under the cursor, its place written below it), and
  // below the entries on a slot's own page.
  static constexpr PlaneRect kListPicture{148, 58, 160, 100};
  static constexpr PlaneRect kSlotPagePicture{80, 62, 160, 100};
  // The slots' lines end left of the list's picture: the last text column they may reach.
  static constexpr int kLastListColumn = (kListPicture.x - 1) / Overlay::kCell_px;
  // The reduction the plane shows when the picture cannot be laid over it (drawThumbnail).
  static constexpr int kThumbnailScale = 2;

  // Fills the menu's Save / Load page (kSavesPage) and adds a page per slot. Every hook must be
  // set (PlatformError otherwise).
  SavesPage(PortMenu& menu, SavesPageHooks hooks);
  SavesPage(const SavesPage&) = delete;
  SavesPage& operator=(const SavesPage&) = delete;

  // Reads the slots again through `view` and renews their lines (after a save made elsewhere).
  void refresh();

  // The picture of the slot the menu shows now, if any, over the menu: its frame and place on
  // the plane, the picture itself as the overlay's inset (sharp at the output's resolution).
  void drawPicture(Overlay& overlay) const;
  // The same with the picture reduced on the plane itself (kThumbnailScale times smaller), for a
  // backend that draws no inset.
  void drawThumbnail(Overlay& overlay) const;

  // The page id of slot `number`.
  static std::string slotPageId(int number);

 private:
  // A slot whose picture shows, and where.
  struct ShownSlot {
    int number = 0;
    PlaneRect place;
  };

  void fillSavesPage();
  void fillSlotPage(int number);
  // The slot of a page id (its own page's), or 0.
  int slotOfPage(std::string_view id) const;
  // The slot whose picture shows now, if any, and where.
  std::optional<ShownSlot> shownSlot() const;
  // The frame, and the place's name below the list's picture, of the slot shown, if any.
  std::optional<ShownSlot> drawFrame(Overlay& overlay) const;

  PortMenu& menu_;
  SavesPageHooks hooks_;
  std::vector<SlotView> views_;                   // slot 1 first
  std::vector<std::vector<uint8_t>> thumbnails_;  // the views' pictures kThumbnailScale smaller
};

// `picture` (320 x 200) made `scale` times smaller: each block of scale x scale pixels takes
// its most frequent colour other than black when a quarter of it or more is not black (a
// one-pixel line stays), else black.
std::vector<uint8_t> shrinkPicture(const std::vector<uint8_t>& picture, int scale);

}  // namespace vexar::port
