#pragma once

// The port menu's Save / Load page: quick save and quick load, the ten slots with their game
// time and place, and a page for each slot (load it, save over it) with its thumbnail, the
// picture as it was, drawn small on the overlay. The page holds only what is shown: the program
// gives the slots and does the saving and loading through the hooks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
  // Each returns the line the menu's status shows after it; a load that goes ahead returns an
  // empty line, and the menu closes so the game goes on from the save.
  std::function<std::string(int number)> save;
  std::function<std::string(int number)> load;
  std::function<std::string()> quickSave;
  std::function<std::string()> quickLoad;
};

class SavesPage {
 public:
  // The thumbnails: a quarter of the picture on the Save / Load page (the slot under the
  // cursor), half of it on a slot's own page.
  static constexpr int kSmallScale = 4;
  static constexpr int kLargeScale = 2;
  static constexpr int kSmallX = 224;
  static constexpr int kSmallY = 56;
  static constexpr int kLargeX = 80;
  static constexpr int kLargeY = 64;

  // Fills the menu's Save / Load page (kSavesPage) and adds a page per slot. Every hook must be
  // set (PlatformError otherwise).
  SavesPage(PortMenu& menu, SavesPageHooks hooks);
  SavesPage(const SavesPage&) = delete;
  SavesPage& operator=(const SavesPage&) = delete;

  // Reads the slots again through `view` and renews their lines (after a save made elsewhere).
  void refresh();

  // The thumbnail of what the menu shows now, if any: drawn over the menu on the overlay.
  void drawThumbnail(Overlay& overlay) const;

  // The page id of slot `number`.
  static std::string slotPageId(int number);

 private:
  void fillSavesPage();
  void fillSlotPage(int number);
  // The slot whose thumbnail shows now (0: none), and at which scale.
  int shownSlot(int& scale) const;

  PortMenu& menu_;
  SavesPageHooks hooks_;
  std::vector<SlotView> views_;              // slot 1 first
  std::vector<std::vector<uint8_t>> small_;  // the views' pictures a quarter size
  std::vector<std::vector<uint8_t>> large_;  // and half size
};

// `picture` (320 x 200) made `scale` times smaller: each block of scale x scale pixels takes
// its most frequent colour other than black when a quarter of it or more is not black (a
// one-pixel line stays), else black.
std::vector<uint8_t> shrinkPicture(const std::vector<uint8_t>& picture, int scale);

}  // namespace vexar::port
