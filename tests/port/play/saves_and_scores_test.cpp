// The sessions as a host's menu shows them: a slot saved from the page is loaded from it
// at the next checkpoint, and a verified run appears on the High scores page.
#include "port/play/saves_and_scores.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "port/menu/standard_pages.h"
#include "port/session/state_hash.h"
#include "tests/kit/temp_folder.h"

namespace vexar::play {
namespace {

namespace fs = std::filesystem;

using vexar::testing::TempFolder;

// The host: presses keys at game times, hands the checkpoints to the session keys, and does
// what the test asks at a time.
class Host : public pc::ClockListener, public session::SessionHost {
 public:
  explicit Host(const fs::path& folder) : sessions_(session_, folder, warnings) {
    session_.setListener(this);
    sessions_.controls().attach(*this);
    port::addStandardPages(menu, {});
    sessions_.addMenuEntries(menu);
  }
  void onCheckpoint() override {
    const int64_t now_ns = pc_.clock.now_ns();
    // Times are in seconds, so 13.2 falls due at 13,200,000,000 ns, at the first checkpoint at or
    // past it. The scan stops at the first key not yet due, so the list must be in ascending
    // order; keys due together are pressed in one checkpoint.
    while (next_ < keys_.size() && keys_[next_].first * 1e9 <= static_cast<double>(now_ns)) {
      pc_.keyboard.press(pc::PcKey::of(keys_[next_++].second));
    }
    // Runs before the controls get this checkpoint, so whatever the test chose in the menu has
    // been asked for by then.
    if (at) at(now_ns);
    sessions_.controls().checkpoint();
  }
  void play() {
    try {
      // The run is ended by an exception: `at` throws RunStopped, which leaves through
      // onCheckpoint and is caught here so that the test can go on to its checks.
      session_.run();
    } catch (const pc::RunStopped&) {
    }
  }
  // Host time is the game's own clock, so nothing here depends on how fast the test machine runs.
  int64_t hostNow_ns() override { return pc_.clock.now_ns(); }
  void waitForEvents(int) override {}
  void presentNow() override {}
  void timeJumped(bool) override {}
  void showMessage(const std::string& text, int64_t) override { messages.push_back(text); }

  std::vector<std::pair<double, std::string>> keys_ = {
      {1, "\r"}, {10, "s"}, {11, "p"}, {13.2, "o"}};
  // Only ever grows, so a key is pressed once even if the game's clock goes back.
  std::size_t next_ = 0;
  std::function<void(int64_t)> at;
  std::ostringstream warnings;
  std::vector<std::string> messages;
  pc::Pc pc_;
  Game game_{pc_};
  session::Session session_{game_, session::SessionOptions{.keepFirstAtTime = true}};
  // Must stay below `warnings` and `session_`: members are built in declaration order, and its
  // constructor takes both.
  SavesAndScores sessions_;
  port::PortMenu menu;
};

std::vector<std::string> labels(const port::MenuPage& page) {
  std::vector<std::string> result;
  for (const port::MenuEntry& entry : page.entries()) result.push_back(entry.label);
  return result;
}

// Moves the open menu's cursor to the entry with this label and chooses it.
void choose(port::PortMenu& menu, const std::string& label) {
  // Needs an open menu, since the cursor is dereferenced. The number of moves is capped at the
  // number of entries, so a label that is absent ends in a test failure and not an endless loop.
  for (std::size_t tries = 0; tries < menu.currentPage().entries().size(); ++tries) {
    if (menu.currentPage().entries()[*menu.cursor()].label == label) {
      menu.act(port::MenuAction::Choose);
      return;
    }
    menu.act(port::MenuAction::Down);
  }
  ADD_FAILURE() << "no entry " << label << " on " << menu.currentPage().id();
}

TEST(SavesAndScores, ASlotSavedFromThePageLoadsBackAtTheNextCheckpoint) {
  TempFolder folder;
  Host window(folder.path());
  uint64_t savedHash = 0;
  uint64_t hashAfterLoad = 0;
  std::string saveStatus;
  bool loadAsked = false;
  port::PortMenu& menu = window.menu;
  window.at = [&](int64_t now_ns) {
    // The player opens the menu during play, and saves into slot 2 from its page; later loads it.
    if (saveStatus.empty() && now_ns >= 14'000'000'000) {
      menu.open();
      choose(menu, "Save / Load / Rewind");
      choose(menu, " 2  empty");
      choose(menu, "Save here");
      // The status doubles as the mark that the save is done: once it is not empty, later
      // checkpoints skip this block.
      saveStatus = menu.status();
      // Taken in the same checkpoint as the save, before the game moves on, so it can be compared
      // with the state after loading.
      savedHash = session::stateHash(window.game_);
      menu.close();
    }
    if (!loadAsked && now_ns >= 15'000'000'000) {
      // Set first so that the load is asked for once, even if the clock passes 15 s again
      // afterwards.
      loadAsked = true;
      menu.open();
      choose(menu, "Save / Load / Rewind");
      // The slot's label now carries the time of the save: 14 s shows as 0:14.
      choose(menu, " 2  0:14");
      choose(menu, "Load this save");
      EXPECT_FALSE(menu.isOpen());
    }
    // The first message is the sign that the load has happened; zero means no hash has been taken
    // yet, so later checkpoints don't overwrite it.
    if (hashAfterLoad == 0 && !window.messages.empty())
      hashAfterLoad = session::stateHash(window.game_);
    if (now_ns >= 16'000'000'000) throw pc::RunStopped{};
  };
  window.play();
  EXPECT_EQ(saveStatus, "Saved in slot 2");
  EXPECT_TRUE(fs::exists(folder.path() / "saves" / "slot-2.vxsave"));
  EXPECT_EQ(window.messages, (std::vector<std::string>{"Loaded slot 2"}));
  EXPECT_EQ(hashAfterLoad, savedHash);
  const port::SlotView view = window.sessions_.slotView(2);
  EXPECT_EQ(view.picture.size(), 320u * 200u);
  EXPECT_EQ(window.sessions_.loadFromSlot(3).reason(), "Slot 3 is empty");
}

TEST(SavesAndScores, AVerifiedRunAppearsOnTheHighScoresPage) {
  TempFolder folder;
  Host window(folder.path());
  // Goes at the end because 15 s is later than the last default key at 13.2 s, which keeps the
  // list in order.
  window.keys_.push_back({15, "\x1b"});
  window.at = [&](int64_t now_ns) {
    if (now_ns >= 17'000'000'000) throw pc::RunStopped{};
  };
  const port::MenuPage& main = window.menu.page(port::PortMenu::kMainPage);
  const std::vector<std::string> mainLabels = labels(main);
  const auto saves = std::find(mainLabels.begin(), mainLabels.end(), "Save / Load / Rewind");
  ASSERT_NE(saves, mainLabels.end());
  EXPECT_EQ(*std::next(saves), "High scores");
  EXPECT_EQ(labels(window.menu.page(SavesAndScores::kScoresPage))[2], "none yet");

  window.play();
  // The page is read only after the pending checks finish; before that the run might not be listed
  // yet.
  window.sessions_.scores().waitForChecks();
  const std::vector<std::string> scores = labels(window.menu.page(SavesAndScores::kScoresPage));
  // Stops the test here if the rows indexed below don't exist.
  ASSERT_GE(scores.size(), 3u);
  EXPECT_EQ(scores[1], "Fast");
  EXPECT_EQ(scores[2], " 1     1000  sector 1");
  EXPECT_NE(window.warnings.str().find("Score 1000 verified: 1st in the table (Fast)"),
            std::string::npos)
      << window.warnings.str();
}

}  // namespace
}  // namespace vexar::play
