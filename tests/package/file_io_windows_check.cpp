// port/files on Windows (on private/windows_calls.cpp), run under wine by
// windows-wine.sh: file_io.h and file_writer.h case by case, above all where Windows' calls
// differ from Linux's (text mode, folders, renaming open or read-only files, devices). Built with
// mingw-w64 alone (no test framework for Windows here); prints each failure and exits 1 if there
// was one.
//
//   file_io_windows_check.exe FOLDER     FOLDER: an empty folder to work in
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "port/files/file_io.h"
#include "port/files/file_writer.h"

namespace fs = std::filesystem;
using vexar::port::files::FileWriter;
using vexar::port::files::readFile;
using vexar::port::files::ReadResult;
using vexar::port::files::replaceFile;
using vexar::port::files::WriterOptions;

namespace {

int failures = 0;

void expect(bool holds, const std::string& what) {
  if (holds) return;
  std::printf("FAIL %s\n", what.c_str());
  ++failures;
}

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

int filesIn(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: file_io_windows_check FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];

  // Reading: each outcome, with bytes kept as they are (no CR LF translation).
  write(folder / "settings.toml", "a = 1\r\nb = 2\n");
  struct ReadCase {
    const char* name;
    fs::path path;
    size_t max_bytes;
    ReadResult::Status status;
    std::string text;
    std::string error;
  };
  fs::create_directory(folder / "a folder");
  const ReadCase reads[] = {
      {"a file", folder / "settings.toml", 100, ReadResult::Status::Read, "a = 1\r\nb = 2\n", ""},
      {"a file at its cap", folder / "settings.toml", 13, ReadResult::Status::Read,
       "a = 1\r\nb = 2\n", ""},
      {"a file over its cap", folder / "settings.toml", 12, ReadResult::Status::TooLarge, "", ""},
      {"no file", folder / "missing.toml", 100, ReadResult::Status::Missing, "", ""},
      {"no folder", folder / "missing" / "x.toml", 100, ReadResult::Status::Missing, "", ""},
      {"a folder", folder / "a folder", 100, ReadResult::Status::Failed, "", "Is a directory"},
      {"a device", "NUL", 100, ReadResult::Status::Failed, "", "not a regular file"},
  };
  for (const ReadCase& c : reads) {
    const ReadResult got = readFile(c.path, c.max_bytes);
    expect(got.status == c.status, std::string("readFile, ") + c.name + ": status " +
                                       std::to_string(int(got.status)) + ", not " +
                                       std::to_string(int(c.status)));
    expect(got.text == c.text, std::string("readFile, ") + c.name + ": text '" + got.text + "'");
    expect(got.error == c.error,
           std::string("readFile, ") + c.name + ": error '" + got.error + "'");
  }

  // Replacing: a new file in a new folder, then over an old one; no temporary file is left.
  const fs::path fresh = folder / "new folder" / "scores.toml";
  expect(replaceFile(fresh, "one\n").ok(), "replaceFile: a new file in a new folder");
  expect(contents(fresh) == "one\n", "replaceFile: the new file's bytes");
  expect(replaceFile(fresh, "two\r\n").ok(), "replaceFile: over the old file");
  expect(contents(fresh) == "two\r\n", "replaceFile: the replaced file's bytes");
  expect(filesIn(fresh.parent_path()) == 1, "replaceFile: no file left beside it");

  // A read-only file is replaced, as on Linux, and stays read-only.
  const fs::path locked = folder / "locked.toml";
  write(locked, "old");
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
  const vexar::Result<void> replaced = replaceFile(locked, "new");
  expect(replaced.ok(), "replaceFile, read-only: '" + replaced.reason() + "'");
  expect(contents(locked) == "new", "replaceFile, read-only: the new bytes");
  expect((GetFileAttributesW(locked.c_str()) & FILE_ATTRIBUTE_READONLY) != 0,
         "replaceFile, read-only: still read-only");
  expect(filesIn(folder) == 4, "replaceFile, read-only: no file left beside it");
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);

  // A path that cannot be a folder: the message names it.
  const vexar::Result<void> blocked = replaceFile(folder / "settings.toml" / "x.toml", "x");
  expect(blocked.reason().find("cannot create the folder") != std::string::npos,
         "replaceFile under a file: '" + blocked.reason() + "'");

  // FileWriter: pieces appended, put in place whole by commit(); nothing beside it after.
  const fs::path writes = folder / "writer";
  fs::create_directory(writes);
  {
    FileWriter file(writes / "dump.json");
    expect(file.ok() && !file.direct(), "FileWriter: opens a new file");
    file.write("ab");
    file.write("c\r\n");
    expect(!fs::exists(writes / "dump.json"), "FileWriter: nothing at the path before commit()");
    expect(file.commit(), "FileWriter: commit() of a new file: " + file.reason());
  }
  expect(contents(writes / "dump.json") == "abc\r\n", "FileWriter: the committed bytes");
  {
    FileWriter file(writes / "dump.json");
    file.write("half");
  }  // no commit(): the old file stays, the new one goes
  expect(contents(writes / "dump.json") == "abc\r\n",
         "FileWriter: an uncommitted writer keeps the old file");
  expect(filesIn(writes) == 1, "FileWriter: an uncommitted writer leaves nothing beside it");
  {
    // rewrite(): replaced while open (Windows renames only closed files), then appended to.
    FileWriter file(writes / "run.vxs", WriterOptions{.partSuffix = ".part",
                                                      .syncEvery = std::chrono::milliseconds(1)});
    expect(file.ok(), "FileWriter with a part suffix: " + file.reason());
    expect(file.writingTo() == writes / "run.vxs.part", "FileWriter: writes to NAME.part");
    file.write("key p\n");
    Sleep(20);  // the syncer flushes a few times meanwhile
    expect(file.rewrite("# header\n"), "FileWriter: rewrite(): " + file.reason());
    file.write("key q\n");
    expect(file.commit(), "FileWriter: commit() after rewrite(): " + file.reason());
  }
  expect(contents(writes / "run.vxs") == "# header\nkey q\n", "FileWriter: rewrite() then write()");
  {
    FileWriter file(writes / "cut.vxs", WriterOptions{false, ".part", {}});
    file.write("key p\n");
    file.keepPart();
  }
  expect(contents(writes / "cut.vxs.part") == "key p\n", "FileWriter: keepPart() keeps NAME.part");
  {
    FileWriter again(writes / "cut.vxs", WriterOptions{false, ".part", {}});
    expect(!again.ok() && again.reason().find("is there already") != std::string::npos,
           "FileWriter: a part left by another run is refused: '" + again.reason() + "'");
  }
  expect(contents(writes / "cut.vxs.part") == "key p\n", "FileWriter: the part left stays");
  {
    // A read-only file is replaced by commit() as by replaceFile, and stays read-only.
    const fs::path kept = writes / "kept.json";
    write(kept, "old");
    SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_READONLY);
    {
      FileWriter file(kept);
      file.write("new");
      expect(file.commit(), "FileWriter, read-only: commit(): " + file.reason());
    }
    expect(contents(kept) == "new", "FileWriter, read-only: the new bytes");
    expect((GetFileAttributesW(kept.c_str()) & FILE_ATTRIBUTE_READONLY) != 0,
           "FileWriter, read-only: still read-only");
    SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove(kept);
  }

  // What cannot be written, and what is written in place.
  struct WriterCase {
    const char* name;
    fs::path path;
    bool createFolder;
    bool ok;
    bool direct;
    std::string reason;
  };
  const WriterCase cases[] = {
      {"a folder", writes, false, false, false, "Is a directory"},
      {"no folder", writes / "none" / "x.png", false, false, false, "No such file or directory"},
      {"a new folder", writes / "made" / "deeper" / "x.png", true, true, false, ""},
      {"the null device", "NUL", false, true, true, ""},
  };
  for (const WriterCase& c : cases) {
    FileWriter file(c.path, WriterOptions{c.createFolder, "", {}});
    expect(file.ok() == c.ok && file.reason() == c.reason,
           std::string("FileWriter, ") + c.name + ": '" + file.reason() + "'");
    expect(file.direct() == c.direct, std::string("FileWriter, ") + c.name + ": direct");
    if (c.ok) {
      expect(file.write("x") && file.commit(), std::string("FileWriter, ") + c.name + ": write");
    }
  }
  expect(contents(writes / "made" / "deeper" / "x.png") == "x", "FileWriter: into a new folder");

  if (failures == 0) std::printf("file_io_windows_check: passed\n");
  return failures == 0 ? 0 : 1;
}
