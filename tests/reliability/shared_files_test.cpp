// Files that two copies of the game change at once (the scores, the settings, a save slot): each
// read, change and rename holds the file's lock, so that no copy writes over what the other has
// just written. The copies here are real processes side by side, each checking after every write
// that what it wrote is on disk, as the other copy goes on writing.
#include "port/files/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "port/session/scores.h"
#include "port/settings/settings_file.h"
#include "tests/kit/temp_folder.h"

namespace vexar {
namespace {

namespace fs = std::filesystem;

using testing::TempFolder;

// Runs each writer in a process of its own, all at once; the number of writers that failed.
int sideBySide(const std::vector<std::function<bool()>>& writers) {
  std::vector<pid_t> children;
  for (const auto& writer : writers) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(writer() ? 0 : 1);
    children.push_back(child);
  }
  int failed = 0;
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}

TEST(FileLock, ASecondLockWaitsForTheFirstAndTheLockFileIsBesideTheFileThroughItsLinks) {
  TempFolder folder;
  const fs::path file = folder / "data" / "scores.toml";
  fs::create_directories(folder / "links");
  fs::create_symlink(file, folder / "links" / "linked.toml");
  EXPECT_EQ(port::files::FileLock::lockPath(folder / "links" / "linked.toml"),
            folder / "data" / ".scores.toml.lock");

  std::atomic<bool> secondHeld{false};
  std::thread second;
  {
    const port::files::FileLock first(file);  // the folder is made for it
    ASSERT_TRUE(first.held()) << first.reason();
    second = std::thread([&] {
      const port::files::FileLock other(folder / "links" / "linked.toml");
      secondHeld = other.held();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondHeld) << "the second lock was taken while the first was held";
  }
  second.join();
  EXPECT_TRUE(secondHeld);
  EXPECT_TRUE(fs::exists(folder / "data" / ".scores.toml.lock"));

  // A lock that cannot be had says why, naming its file.
  testing::writeText(folder / "plain", "a file, not a folder\n");
  const port::files::FileLock refused(folder / "plain" / "scores.toml");
  EXPECT_FALSE(refused.held());
  EXPECT_NE(refused.reason().find((folder / "plain").string()), std::string::npos)
      << refused.reason();
}

session::ScoreEntry entryOf(const std::string& writer, int n) {
  session::ScoreEntry entry;
  entry.score = 1000 + n;
  entry.sector = 1;
  entry.gameSpeed = 2;
  entry.date = "2027-01-04T10:00:00Z";
  entry.play_s = 12.5;
  entry.capsule = "/capsules/" + writer + "-" + std::to_string(n) + ".vxs";
  return entry;
}

bool listsCapsule(const fs::path& file, const std::string& capsule) {
  const session::LoadedScores loaded = session::loadScores(file);
  for (const session::ScoreEntry& entry : loaded.table.entries()) {
    if (entry.capsule == capsule) return true;
  }
  return false;
}

TEST(SharedFiles, TwoCopiesEnteringScoresLoseNoEntry) {
  // Each copy plays one run on and on, its later entry taking the place of its earlier one (a
  // run that goes on after the ending): an update lost to the other copy would bring an older
  // entry back, and the table would hold it beside the newer one.
  TempFolder folder;
  const fs::path file = folder / "scores.toml";
  constexpr int kEntries = 150;
  const auto writer = [&](const std::string& name) {
    return [&file, name] {
      std::ostringstream warnings;
      for (int n = 1; n <= kEntries; ++n) {
        const std::string earlier = n > 1 ? entryOf(name, n - 1).capsule : "";
        const session::Recorded recorded =
            session::recordScore(file, entryOf(name, n), warnings, earlier);
        if (recorded.outcome != session::Recorded::Outcome::Listed) return false;
        if (!listsCapsule(file, entryOf(name, n).capsule)) return false;
      }
      return warnings.str().empty();
    };
  };
  EXPECT_EQ(sideBySide({writer("a"), writer("b")}), 0);

  std::vector<std::string> capsules;
  const session::LoadedScores loaded = session::loadScores(file);
  for (const session::ScoreEntry& entry : loaded.table.entries()) {
    capsules.push_back(entry.capsule);
  }
  std::sort(capsules.begin(), capsules.end());
  EXPECT_EQ(capsules, (std::vector<std::string>{entryOf("a", kEntries).capsule,
                                                entryOf("b", kEntries).capsule}));
}

TEST(SharedFiles, TwoCopiesSavingSettingsKeepEachOthersChanges) {
  // One copy turns the volume, the other the palette; each finds its own value in the file
  // after every save, whatever the other saved meanwhile.
  TempFolder folder;
  const fs::path file = folder / "vexar.toml";
  testing::writeText(file, "version = 1\n# the player's own words stay\n");
  constexpr int kSaves = 150;
  const auto volume = [&] {
    port::Settings settings;
    for (int n = 0; n < kSaves; ++n) {
      if (!settings.set("sound.volume", std::to_string(n % 11 * 10), {}) ||
          !port::saveSetting(file, settings, "sound.volume")) {
        return false;
      }
      if (port::loadSettings(file).settings.sound.volume != n % 11 * 10) return false;
    }
    return true;
  };
  const auto palette = [&] {
    const char* const names[] = {"amber", "green", "white", "cga0"};
    port::Settings settings;
    for (int n = 0; n < kSaves; ++n) {
      if (!settings.set("display.palette", names[n % 4], {}) ||
          !port::saveSetting(file, settings, "display.palette")) {
        return false;
      }
      if (port::loadSettings(file).settings.display.palette != names[n % 4]) return false;
    }
    return true;
  };
  EXPECT_EQ(sideBySide({volume, palette}), 0);

  const port::LoadedSettings loaded = port::loadSettings(file);
  EXPECT_TRUE(loaded.warnings.empty());
  EXPECT_EQ(loaded.settings.sound.volume, (kSaves - 1) % 11 * 10);
  EXPECT_EQ(loaded.settings.display.palette, "green");  // the last save, (kSaves - 1) % 4
  EXPECT_NE(testing::readText(file).find("# the player's own words stay"), std::string::npos);
}

}  // namespace
}  // namespace vexar
