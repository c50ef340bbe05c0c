// Save slots on disk: a save state written, read back and checked loads into a fresh game and
// plays on as the run it was taken from; a damaged or edited file is refused before it loads.
#include "port/session/save_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "port/session/state_hash.h"

namespace vexar::session {
namespace {

namespace fs = std::filesystem;

// Presses planned keys at their times; at `save_ns` takes a save state; at `stop_ns` stops.
struct Player : pc::ClockListener {
  // The plan must be in order of time, because onCheckpoint walks it with one index and stops at
  // the first key not yet due. Set `session` before the run starts: it is null until then, and the
  // first checkpoint goes through it.
  Player(std::vector<std::pair<int64_t, std::string>> keys, int64_t saveAt_ns, int64_t stopAt_ns)
      : plan(std::move(keys)), save_ns(saveAt_ns), stop_ns(stopAt_ns) {}
  // The order matters. The hook goes first and may end the run by throwing, the save comes before
  // the stop, and the keys come last. So a save and a stop due at the same checkpoint both happen,
  // while a key due there is not pressed.
  void onCheckpoint() override {
    if (onCheck) onCheck();
    const int64_t now_ns = session->game().pc.clock.now_ns();
    // Time is seen only at checkpoints, so the save falls on the first one at or after `save_ns`,
    // not exactly on it. A negative `save_ns` means no save, and once `saved` is set later
    // checkpoints leave it alone.
    if (!saved && save_ns >= 0 && now_ns >= save_ns) saved = session->save();
    if (now_ns >= stop_ns) throw pc::RunStopped{};
    // A loop, as several keys may have fallen due since the last checkpoint; they are then pressed
    // together, in the order of the plan.
    while (next < plan.size() && plan[next].first <= now_ns) {
      session->game().pc.keyboard.press(pc::PcKey::of(plan[next++].second));
    }
  }
  std::vector<std::pair<int64_t, std::string>> plan;
  int64_t save_ns = -1;
  int64_t stop_ns = 0;
  std::size_t next = 0;
  Session* session = nullptr;
  std::shared_ptr<const SaveState> saved;
  std::function<void()> onCheck;
};

// Kept in ascending order, as Player needs. The first five keys are due by 12.9 s and the sixth at
// 14.1 s, so a save at 13.3 s has exactly the keys with indexes 0 to 4 behind it.
const std::vector<std::pair<int64_t, std::string>> kPlan = {
    {1'000'000'000, "\r"}, {10'000'000'000, "s"}, {10'600'000'000, "p"}, {12'000'000'000, "p"},
    {12'900'000'000, " "}, {14'100'000'000, "o"}, {15'000'000'000, " "}, {16'500'000'000, "w"}};

// What two runs are compared by: equal hash, clock and frame count as the same ending.
struct Ending {
  uint64_t hash = 0;
  int64_t time_ns = 0;
  int64_t frame = 0;
};

// Plays kPlan under a session, saving at `save_ns`, to `stop_ns`.
Ending play(int64_t save_ns, int64_t stop_ns, std::shared_ptr<const SaveState>* saved = nullptr) {
  // Each call builds its own machine, game and session, so two endings can agree only because the
  // same keys led to the same state.
  pc::Pc pc;
  Game game(pc);
  Session session(game);
  Player player(kPlan, save_ns, stop_ns);
  player.session = &session;
  session.setListener(&player);
  try {
    session.run();
  } catch (const pc::RunStopped&) {
  }
  // Locals go in reverse order, so the player and the session are destroyed before `pc`. The clock
  // must not keep a listener that goes before it does.
  pc.clock.setListener(nullptr);
  // This is null when no save was asked for or the run ended before its time, so callers assert on
  // it.
  if (saved != nullptr) *saved = player.saved;
  return Ending{stateHash(game), pc.clock.now_ns(), game.frame};
}

class SaveFiles : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs running at the same time out of each other's
  // folder. It is cleared here too, since a run that died earlier may have left one under the same
  // id.
  SaveFiles() : dir_(fs::temp_directory_path() / ("vexar-saves-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
  }
  ~SaveFiles() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SaveFiles, ASlotLoadsIntoAFreshGameAndPlaysOnAsTheRunItCameFrom) {
  std::shared_ptr<const SaveState> saved;
  play(13'300'000'000, 13'400'000'000, &saved);  // saved mid-play, just after a jump began
  ASSERT_NE(saved, nullptr);
  const fs::path slot = saveSlotPath(dir_, 3);
  EXPECT_EQ(slot, dir_ / "saves" / "slot-3.vxsave");
  ASSERT_TRUE(writeSaveSlot(slot, *saved));
  const LoadedSlot read = readSaveSlot(slot);
  ASSERT_TRUE(read) << read.reason();
  const std::shared_ptr<const SaveState>& loaded = *read;
  EXPECT_EQ(loaded->checkpoint, saved->checkpoint);
  EXPECT_EQ(loaded->time_ns, saved->time_ns);
  EXPECT_EQ(loaded->frame, saved->frame);
  EXPECT_EQ(loaded->hash, saved->hash);
  EXPECT_EQ(loaded->picture, saved->picture);
  EXPECT_EQ(loaded->keys.size(), saved->keys.size());

  // Loaded into another run at 5 s (in the menu), and played on with the plan's later keys.
  const Ending straight = play(-1, 19'000'000'000);
  pc::Pc pc;
  Game game(pc);
  Session session(game);
  Player player(kPlan, -1, 19'000'000'000);
  player.session = &session;
  bool loadedIt = false;
  // The hook runs at every checkpoint, so `loadedIt` is what makes this a single load; without it
  // each checkpoint from 5 s on would restore again.
  player.onCheck = [&] {
    if (!loadedIt && pc.clock.now_ns() >= 5'000'000'000) {
      loadedIt = true;
      // By 5 s only the key at 1 s has been pressed, so `next` stands at 1. Left there, the keys
      // of 10 to 12.9 s would be pressed a second time after the load. Index 5 is the "o" at 14.1
      // s, the first key after the save at 13.3 s.
      player.next = 5;  // the keys before the save are in the save
      session.restore(loaded);
    }
  };
  session.setListener(&player);
  try {
    session.run();
  } catch (const pc::RunStopped&) {
  }
  pc.clock.setListener(nullptr);
  // Both runs stop at the first checkpoint at or after 19 s, so any difference comes from the
  // load.
  EXPECT_EQ(stateHash(game), straight.hash);
  EXPECT_EQ(pc.clock.now_ns(), straight.time_ns);
  EXPECT_EQ(game.frame, straight.frame);
  // The replay from the start built the rewind history up again.
  EXPECT_GT(session.images().size(), 5u);
}

TEST_F(SaveFiles, WhatHelpedTheRunIsKeptByName) {
  std::shared_ptr<const SaveState> saved;
  play(13'300'000'000, 13'400'000'000, &saved);
  const std::string straight = saveFileText(*saved);
  ASSERT_NE(straight.find("\nassisted no\n"), std::string::npos) << straight;
  struct Case {
    Assists assists;
    std::string line;
  };
  // A file from before the helps were named says `yes` alone: a save state helped.
  const Case cases[] = {
      {{}, "assisted no"},
      {{.saveStates = true}, "assisted yes save-states"},
      {{.rewind = true, .slowMotion = true}, "assisted yes rewind slow-motion"},
      {{.saveStates = true, .rewind = true, .slowMotion = true, .frameAdvance = true},
       "assisted yes save-states rewind slow-motion frame-advance"},
  };
  for (const Case& c : cases) {
    SaveState helped = *saved;
    // Only the helps change; the keys and the hash stay those of the real run.
    helped.assists = c.assists;
    const std::string text = saveFileText(helped);
    // The line breaks on both sides pin the whole line, so a further help written after the
    // expected ones would fail.
    EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text.substr(0, 80);
    const Result<std::shared_ptr<const SaveState>> read = parseSaveFile(text);
    ASSERT_TRUE(read) << read.reason();
    EXPECT_EQ((*read)->assists, c.assists) << c.line;
  }
  std::string old = straight;
  // 11 is the length of "assisted no".
  old.replace(old.find("assisted no"), 11, "assisted yes");
  const Result<std::shared_ptr<const SaveState>> read = parseSaveFile(old);
  ASSERT_TRUE(read) << read.reason();
  EXPECT_EQ((*read)->assists, Assists{.saveStates = true});
}

TEST_F(SaveFiles, ADamagedOrEditedFileIsRefused) {
  std::shared_ptr<const SaveState> saved;
  play(13'300'000'000, 13'400'000'000, &saved);
  const std::string good = saveFileText(*saved);
  // Changes the first match in a copy of the good text. A missing `from` fails the test but
  // returns the text as it was, since replacing at npos would throw.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    std::string message;  // a part of "LINE: message" or of the check's complaint
  };
  // The space at the end keeps checkpoint 12 from matching the start of 123.
  const std::string lastKey = "key " + std::to_string(saved->keys.back().checkpoint) + " ";
  // A number at the front of a message is the line at fault. Cutting four characters takes off
  // exactly "end" and its line break. Two more digits make the picture too long, and one more
  // makes a hash of 17. A key at checkpoint 1 put after the last key breaks the order.
  const std::vector<Case> cases = {
      {"", "1: not a vexar save (it is empty)"},
      {"# vexar save 2\n", "1: not a vexar save"},
      {good.substr(0, good.size() - 4), "incomplete: the file ends without its end line"},
      {replaced("assisted no", "assisted maybe"), "4: assisted is yes or no"},
      {replaced("assisted no", "assisted no rewind"), "4: assisted no names no help"},
      {replaced("assisted no", "assisted yes jetpack"), "4: assisted yes names save-states"},
      {replaced("\nend\n", "\nend\nkey 1 1 70\n"), "lines after the end line"},
      {replaced("picture ", "picture 00"), "5: picture takes 32000 hex digits"},
      {replaced("\nend\n", "\nkey 1 1 7070\nend\n"), "usage: key CHECKPOINT TIME_NS HEX"},
      {replaced("\nend\n", "\nkey 1 1 70\nend\n"), "a key out of order"},
      {replaced("hash ", "hash 0"), "hash takes 16 hex digits"},
      // Well formed, but edited: the check replays it and finds it leads elsewhere.
      {replaced(lastKey, "key " + std::to_string(saved->keys.back().checkpoint - 40) + " "),
       "its keys do not lead to the saved moment"},
      {replaced("hash " + hashText(saved->hash), "hash 0123456789abcdef"),
       "its keys lead to another state than the saved one"},
  };
  fs::create_directories(dir_);
  for (const Case& c : cases) {
    const fs::path file = dir_ / "slot.vxsave";
    // The unnamed stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(file, std::ios::binary) << c.text;
    const LoadedSlot refused = readSaveSlot(file);
    ASSERT_FALSE(refused) << c.message;
    const std::string& error = refused.reason();
    const std::string& reason = refused.failure().told;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(error.starts_with(file.string() + ":")) << error;
    // The details name no part of the program and no nanoseconds; the player reads the reason.
    EXPECT_EQ(error.find("Session::"), std::string::npos) << error;
    EXPECT_EQ(error.find(" ns"), std::string::npos) << error;
    // Cases that pass the parser and fail in the replay are known by this start of their message;
    // they have a different sentence for the player.
    const bool replays = c.message.starts_with("its keys");
    EXPECT_EQ(reason, replays ? "does not replay to its picture: it was changed or damaged"
                              : "is not a save: it is damaged")
        << error;
  }
}

TEST(QuickSave, F5ThenF9GoesBackToTheSavedCheckpoint) {
  pc::Pc pc;
  Game game(pc);
  Session session(game);
  Player player(kPlan, -1, 30'000'000'000);
  player.session = &session;
  int64_t saved_ns = -1;
  int loads = 0;
  // Starts true, so the test also fails if the run never reaches the quick load that has nothing
  // to load.
  bool loadedWithNone = true;
  player.onCheck = [&] {
    const int64_t now_ns = pc.clock.now_ns();
    if (now_ns >= 11'000'000'000 && saved_ns < 0) {
      loadedWithNone = session.quickLoad();  // nothing saved yet: nothing happens
      session.quickSave();
      saved_ns = now_ns;
    }
    // `loads` is also the stage of the test: 0 before the load, 1 after it, 2 once the saved time
    // has come round again.
    if (now_ns >= 14'000'000'000 && loads == 0) {
      ++loads;
      session.quickLoad();
    }
    // `now_ns` was read before the load, so this cannot hold at the loading checkpoint itself,
    // only at a later one with the clock back at the saved time. If the load did nothing, the run
    // would go on to 30 s and leave `loads` at 1.
    if (loads == 1 && now_ns == saved_ns) {
      ++loads;
      throw pc::RunStopped{};
    }
  };
  session.setListener(&player);
  try {
    session.run();
  } catch (const pc::RunStopped&) {
  }
  pc.clock.setListener(nullptr);
  EXPECT_FALSE(loadedWithNone);
  EXPECT_EQ(loads, 2);
  ASSERT_NE(session.quickSaved(), nullptr);
  EXPECT_EQ(session.quickSaved()->time_ns, saved_ns);
}

}  // namespace
}  // namespace vexar::session
