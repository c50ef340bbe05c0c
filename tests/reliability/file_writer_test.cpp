// The file writer every output goes through: the old file or the new one, never a mix; a
// device, FIFO or terminal written in place, never replaced; the reason of the call that failed.
// The full-disk cases run on a real full disk: /dev/full for the direct path, a 64 KiB tmpfs
// (mounted as root, or in a user namespace of the test's own) for the atomic one.
#include "port/files/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "port/files/file_io.h"
#include "tests/kit/small_disk.h"

namespace vexar::port::files {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// What the folder holds besides the names given: a writer must leave nothing behind.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class FileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vexar-writer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    disk_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The folder becomes a tmpfs of `size`, or the reason it could not.
  std::string smallDisk(const char* size) {
    disk_ = std::make_unique<vexar::testing::SmallDisk>();
    return disk_->mount(dir_, size);
  }

  fs::path dir_;
  std::unique_ptr<vexar::testing::SmallDisk> disk_;
};

TEST_F(FileWriterTest, ReplacesTheOldFileOnlyWhenTheNewOneIsWhole) {
  const fs::path path = dir_ / "out.csv";
  put(path, "old\n");
  ::chmod(path.c_str(), 0640);
  {
    FileWriter file(path);
    ASSERT_TRUE(file.ok()) << file.reason();
    EXPECT_FALSE(file.direct());
    EXPECT_TRUE(file.write("new "));
    EXPECT_EQ(contents(path), "old\n") << "written beside, not over";
    EXPECT_TRUE(file.write("text\n"));
    EXPECT_TRUE(file.commit()) << file.reason();
  }
  EXPECT_EQ(contents(path), "new text\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"out.csv"});

  // Left without commit(): the old file stays, the new one goes.
  {
    FileWriter file(path);
    EXPECT_TRUE(file.write("half"));
  }
  EXPECT_EQ(contents(path), "new text\n");
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"out.csv"});
}

TEST_F(FileWriterTest, ANewNameOnlyNeverReplacesWhatIsThere) {
  // A screenshot named by the second it was taken: the name taken is left as it is.
  WriterOptions fresh;
  fresh.neverReplace = true;
  const fs::path path = dir_ / "vexar-20261222-120000.png";
  {
    FileWriter file(path, fresh);
    EXPECT_TRUE(file.write("first") && file.commit()) << file.reason();
  }
  {
    FileWriter file(path, fresh);
    EXPECT_TRUE(file.write("second"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.errorNumber(), EEXIST);
  }
  EXPECT_EQ(contents(path), "first");
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"vexar-20261222-120000.png"});
}

TEST_F(FileWriterTest, ALinkStaysALinkAndItsTargetIsReplaced) {
  fs::create_directories(dir_ / "elsewhere");
  put(dir_ / "elsewhere" / "real.toml", "old");
  fs::create_symlink("elsewhere/real.toml", dir_ / "link.toml");
  FileWriter file(dir_ / "link.toml");
  ASSERT_TRUE(file.write("new") && file.commit()) << file.reason();
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.toml"));
  EXPECT_EQ(contents(dir_ / "elsewhere" / "real.toml"), "new");
}

TEST_F(FileWriterTest, PathsThatCannotBeWrittenSayWhyAndLeaveNothing) {
  struct Case {
    fs::path path;
    WriterOptions options;
    int error;
    std::string reason;
  };
  put(dir_ / "taken.vxs.part", "keys of a run cut short");
  WriterOptions part;
  part.partSuffix = ".part";
  const std::vector<Case> cases = {
      {dir_, {}, EISDIR, "Is a directory"},
      {dir_ / "missing" / "t.csv", {}, ENOENT, "No such file or directory"},
      {dir_ / "taken.vxs", part, EEXIST,
       (dir_ / "taken.vxs.part").string() +
           " is there already (a recording cut short?): replay it or move it away"},
  };
  for (const Case& c : cases) {
    FileWriter file(c.path, c.options);
    EXPECT_FALSE(file.ok()) << c.path;
    EXPECT_EQ(file.errorNumber(), c.error) << c.path;
    EXPECT_EQ(file.reason(), c.reason) << c.path;
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(contents(dir_ / "taken.vxs.part"), "keys of a run cut short");
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"taken.vxs.part"});

  // A folder the player owns is made when asked for.
  WriterOptions create;
  create.createFolder = true;
  FileWriter made(dir_ / "a" / "b" / "scores.toml", create);
  EXPECT_TRUE(made.write("x") && made.commit()) << made.reason();
  EXPECT_EQ(contents(dir_ / "a" / "b" / "scores.toml"), "x");
}

TEST_F(FileWriterTest, DevicesAndPipesAreWrittenInPlace) {
  // /dev/null takes everything and stays a device.
  {
    FileWriter file("/dev/null");
    EXPECT_TRUE(file.direct());
    EXPECT_TRUE(file.write("anything") && file.commit()) << file.reason();
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // /dev/full: the write's own reason, at the write.
  {
    FileWriter file("/dev/full");
    ASSERT_TRUE(file.ok());
    EXPECT_FALSE(file.write("x"));
    EXPECT_EQ(file.errorNumber(), ENOSPC);
    EXPECT_EQ(file.reason(), "No space left on device");
    EXPECT_FALSE(file.commit());
  }

  // A FIFO nobody reads is refused at once, not waited on; one that is read gets the bytes.
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    FileWriter unread(fifo);
    EXPECT_EQ(unread.errorNumber(), ENXIO);
    EXPECT_EQ(unread.reason(), "a FIFO that no program reads");
  }
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    FileWriter file(fifo);
    EXPECT_TRUE(file.direct());
    EXPECT_TRUE(file.write("through the pipe") && file.commit()) << file.reason();
  }
  char got[64] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 16);
  EXPECT_STREQ(got, "through the pipe");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A link that leads to a pipe (/dev/stdout in a pipeline) is the pipe.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    FileWriter file("/proc/self/fd/" + std::to_string(ends[1]));
    EXPECT_TRUE(file.direct());
    EXPECT_TRUE(file.write("ok") && file.commit()) << file.reason();
  }
  EXPECT_EQ(::read(ends[0], got, sizeof got), 2);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_F(FileWriterTest, APartFileIsVisibleRewrittenWholeAndKeptOnRequest) {
  const fs::path path = dir_ / "run.vxs";
  put(path, "an older recording\n");
  WriterOptions options;
  options.partSuffix = ".part";
  options.syncEvery = std::chrono::milliseconds(1);
  {
    FileWriter file(path, options);
    ASSERT_TRUE(file.ok()) << file.reason();
    EXPECT_EQ(file.writingTo(), dir_ / "run.vxs.part");
    EXPECT_TRUE(file.write("# header\n"));
    EXPECT_TRUE(file.write("key p\n"));
    EXPECT_EQ(contents(dir_ / "run.vxs.part"), "# header\nkey p\n") << "each write at once";
    EXPECT_TRUE(file.rewrite("# header again\n"));
    EXPECT_TRUE(file.write("key o\n"));
    EXPECT_EQ(contents(dir_ / "run.vxs.part"), "# header again\nkey o\n");
    EXPECT_EQ(contents(path), "an older recording\n");
    file.keepPart();
  }
  // Kept: a run that could not finish leaves its keys, and the older file.
  EXPECT_EQ(contents(dir_ / "run.vxs.part"), "# header again\nkey o\n");
  EXPECT_EQ(contents(path), "an older recording\n");
  fs::remove(dir_ / "run.vxs.part");
  {
    FileWriter file(path, options);
    EXPECT_TRUE(file.write("the new run\n") && file.commit()) << file.reason();
  }
  EXPECT_EQ(contents(path), "the new run\n");
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"run.vxs"});
}

TEST_F(FileWriterTest, AFullDiskKeepsTheOldFileAndSaysSo) {
  const std::string noDisk = smallDisk("64k");
  ASSERT_EQ(noDisk, "") << "a 64 KiB tmpfs for the full disk";
  const fs::path path = dir_ / "keep.wav";
  const std::string old(20'000, 'o');
  put(path, old);
  const std::string block(8192, 'n');
  {
    FileWriter file(path);
    ASSERT_TRUE(file.ok()) << file.reason();
    bool written = true;
    for (int i = 0; i < 64 && written; ++i) written = file.write(block);
    EXPECT_FALSE(written) << "64 KiB cannot hold the old file and 512 KiB more";
    EXPECT_EQ(file.errorNumber(), ENOSPC);
    EXPECT_EQ(file.reason(), "No space left on device");
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(contents(path), old);
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"keep.wav"});

  // The whole-file writer of the settings and the scores, likewise.
  const vexar::Result<void> replaced = replaceFile(path, std::string(200'000, 'n'));
  EXPECT_EQ(replaced.reason(), path.string() + ": cannot write: No space left on device");
  EXPECT_EQ(contents(path), old);
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"keep.wav"});

  // A rewrite that does not fit leaves the part file as it was.
  WriterOptions part;
  part.partSuffix = ".part";
  FileWriter recording(dir_ / "run.vxs", part);
  ASSERT_TRUE(recording.write("key p\n"));
  EXPECT_FALSE(recording.rewrite(std::string(100'000, 'k')));
  EXPECT_EQ(recording.reason(), "No space left on device");
  recording.keepPart();
  EXPECT_EQ(contents(dir_ / "run.vxs.part"), "key p\n");
}

}  // namespace
}  // namespace vexar::port::files
