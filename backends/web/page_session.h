#pragma once

// The sessions in the page, as in the window: F5 quick save, F9 quick load, F8 held rewinds
// (port/session's SessionKeys), and the menu's Save / Load page with ten slots, each kept in the
// browser's IndexedDB as the save file's text (port/session's save_file), loaded only once its
// keys replay to the moment it was saved. The page reads every slot before the game starts
// (page.js), so a slot survives a reload and an offline start.

#include <memory>
#include <string>

#include "game/pc/result.h"
#include "port/menu/overlay.h"
#include "port/menu/port_menu.h"
#include "port/menu/saves_page.h"
#include "port/session/session.h"
#include "port/session/session_keys.h"

namespace vexar::pc::web {

class PageSession {
 public:
  static constexpr int kSlots = 10;

  explicit PageSession(session::Session& session);
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  session::SessionControls& controls() { return keys_; }
  session::SessionKeys& keys() { return keys_; }

  // The page's work: each returns the menu's status line (empty: a load goes ahead, and the
  // menu closes). Quick save and load are the keys' (SessionKeys).
  std::string saveToSlot(int number);
  Result<void> loadFromSlot(int number);
  port::SlotView slotView(int number) const;

 private:
  session::SessionKeys keys_;
};

// The session of the game running (nullptr between two games).
void setPageSession(PageSession* session);

// The Save / Load page's hooks, for the page's menu (made once): they reach the session of the
// game running, and with none there is nothing to save or load.
port::SavesPageHooks pageSavesHooks();

}  // namespace vexar::pc::web
