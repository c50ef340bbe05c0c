// The Save / Load page's slots on disk: empty, saved, damaged; loading checks the keys.
#include "port/session/save_slots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "port/session/save_file.h"
#include "port/session/state_hash.h"
#include "tests/kit/temp_folder.h"

namespace vexar::session {
namespace {

namespace fs = std::filesystem;

using vexar::testing::TempFolder;

// A save state of a game a few seconds into sector 1.
std::shared_ptr<const SaveState> savedInPlay() {
  pc::Pc pc;
  Game game(pc);
  Session session(game);
  // Presses three keys in turn, then saves and stops; `pressed` is the stage it has reached.
  struct Player : pc::ClockListener {
    Session* session = nullptr;
    pc::Pc* pc = nullptr;
    std::shared_ptr<const SaveState> saved;
    int pressed = 0;
    void onCheckpoint() override {
      const int64_t now_ns = pc->clock.now_ns();
      // The result of press is added to the stage, so the next key waits until this one has
      // counted. A result of zero leaves the stage alone, and the same key is tried again at the
      // next checkpoint.
      if (pressed == 0 && now_ns >= 1'000'000'000) pressed += pc->keyboard.press("\r");
      if (pressed == 1 && now_ns >= 11'000'000'000) pressed += pc->keyboard.press("p");
      if (pressed == 2 && now_ns >= 13'200'000'000) pressed += pc->keyboard.press("o");
      // Saves at the first checkpoint from 14 s on, 0.8 s or more after the last key was due, and
      // leaves the run by the throw.
      if (now_ns >= 14'000'000'000) {
        saved = session->save();
        throw pc::RunStopped{};
      }
    }
  } player;
  player.session = &session;
  player.pc = &pc;
  session.setListener(&player);
  try {
    session.run();
  } catch (const pc::RunStopped&) {
  }
  // The state is shared, so it outlives the game and session that end here. It is null if the run
  // ended before 14 s, which the callers that read its fields check first.
  return player.saved;
}

TEST(SaveSlots, ASavedSlotShowsItsMomentAndLoadsChecked) {
  TempFolder folder;
  SaveSlots slots(folder.path());
  // Slots are numbered from 1 to kSlots, both included. An empty slot has neither a state nor a
  // problem, while a damaged one has no state but a problem.
  for (int number = 1; number <= SaveSlots::kSlots; ++number) {
    EXPECT_EQ(slots.slot(number).state, nullptr);
    EXPECT_EQ(slots.slot(number).problem, "");
  }
  const std::shared_ptr<const SaveState> state = savedInPlay();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(slots.save(3, *state));
  EXPECT_TRUE(fs::exists(folder.path() / "saves" / "slot-3.vxsave"));

  // A fresh look at the folder (the next start) finds it, with its time, scene and picture.
  SaveSlots again(folder.path());
  const SlotSummary& slot = again.slot(3);
  ASSERT_NE(slot.state, nullptr);
  EXPECT_EQ(slot.state->time_ns, state->time_ns);
  EXPECT_EQ(slot.state->scene, Scene::Sector1Loop);
  EXPECT_EQ(slot.state->picture, state->picture);
  EXPECT_EQ(again.slot(2).state, nullptr);

  // slot() gives what the file says, enough to show on the page; load() also checks that the keys
  // lead there.
  const LoadedSlot loaded = again.load(3);
  ASSERT_TRUE(loaded) << loaded.reason();
  EXPECT_EQ((*loaded)->hash, state->hash);
  const LoadedSlot empty = again.load(4);
  EXPECT_FALSE(empty);
  EXPECT_NE(empty.reason().find("no such save"), std::string::npos) << empty.reason();
}

TEST(SaveSlots, ADamagedSlotSaysWhyAndCanBeSavedOver) {
  TempFolder folder;
  const std::shared_ptr<const SaveState> state = savedInPlay();
  ASSERT_NE(state, nullptr);
  fs::create_directories(folder.path() / "saves");
  {
    // Both files are written before SaveSlots is made, as it is asked about them straight away.
    std::ofstream(folder.path() / "saves" / "slot-1.vxsave") << "# vexar save 1\nat 1 2\n";
    // An edited key: well formed, but its keys no longer lead to the saved moment.
    std::string text = saveFileText(*state);
    const std::size_t last = text.rfind("key ");
    // A key line reads "key CHECKPOINT TIME_NS HEX". The search skips "key ", then passes two
    // spaces. In "key 900 15 70", counted from 0, it starts at 4, finds the spaces at 7 and 10,
    // and gives 11, the first hex digit.
    const std::size_t hex = text.find(' ', text.find(' ', last + 4) + 1) + 1;
    // Picks whichever of the two codes is not there, so the text surely changes while its length
    // and form stay good. The last key pressed was "o", 6f, which becomes 70.
    text.replace(hex, 2, text.substr(hex, 2) == "70" ? "6f" : "70");  // "p" <-> "o"
    std::ofstream(folder.path() / "saves" / "slot-2.vxsave") << text;
  }
  SaveSlots slots(folder.path());
  EXPECT_EQ(slots.slot(1).state, nullptr);
  EXPECT_EQ(slots.slot(1).problem, "line 2: unknown or repeated line 'at'");
  ASSERT_NE(slots.slot(2).state, nullptr);  // its form is good: shown, but refused on load
  const LoadedSlot edited = slots.load(2);
  EXPECT_FALSE(edited);
  EXPECT_NE(edited.reason().find("slot-2.vxsave"), std::string::npos) << edited.reason();

  // Saving over the damaged file must clear the remembered problem as well as replace the file,
  // and the slot must then load.
  EXPECT_TRUE(slots.save(1, *state));
  EXPECT_EQ(slots.slot(1).problem, "");
  const LoadedSlot saved = slots.load(1);
  EXPECT_TRUE(saved) << saved.reason();
}

TEST(SaveSlots, WithoutADataFolderNothingIsSavedAndItSaysWhy) {
  // No folder is a state of its own: saving gives a failure with its reason, and the slot still
  // reads as empty.
  SaveSlots slots(std::nullopt);
  const std::shared_ptr<const SaveState> state = savedInPlay();
  EXPECT_NE(slots.save(1, *state).reason().find("no data folder"), std::string::npos);
  EXPECT_EQ(slots.slot(1).state, nullptr);
}

TEST(SaveSlots, GameTimesAndPlacesAsThePageShowsThem) {
  // Parts of a second are dropped, not rounded: 59.999999999 s shows 0:59. Hours appear only when
  // there are some, and the minutes then take two digits: 3723 s is 3600 + 2 * 60 + 3, so 1:02:03.
  const struct {
    int64_t time_ns;
    const char* text;
  } times[] = {{0, "0:00"},
               {59'999'999'999, "0:59"},
               {245'000'000'000, "4:05"},
               {3'599'000'000'000, "59:59"},
               {3'723'000'000'000, "1:02:03"}};
  for (const auto& time : times) EXPECT_EQ(gameTimeText(time.time_ns), time.text);
  // The loop of a sector and its set-up both show as the sector alone.
  EXPECT_EQ(placeText(Scene::Sector2Loop), "Sector 2");
  EXPECT_EQ(placeText(Scene::SetUpSector3), "Sector 3");
  EXPECT_EQ(placeText(Scene::Menu), "Menu");
}

}  // namespace
}  // namespace vexar::session
