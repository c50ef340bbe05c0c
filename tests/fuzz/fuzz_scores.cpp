// Coverage-guided fuzzing of the high-score table's reader: any bytes as scores.toml. Reading
// never throws, changes nothing on disk, and every warning is one line without a control
// character; the runs read are at most ten a list, and the table they make is written and read
// back as exactly those runs, with no warning.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "port/session/scores.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using vexar::fuzz::check;

bool oneCleanLine(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexar::session;
  static const vexar::fuzz::RunFolder folder("scores");
  const std::filesystem::path path = folder.folder() / "scores.toml";
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
  }
  const LoadedScores loaded = loadScores(path);
  check(contents(path) == text);
  check(loaded.writable);
  for (const std::string& warning : loaded.warnings) check(oneCleanLine(warning));
  for (const bool assisted : {false, true}) {
    for (const int speed : {1, 2}) check(loaded.table.list(speed, assisted).size() <= 10);
  }
  check(!loaded.partsLeftOut || !loaded.warnings.empty());

  // What was read, written as a table of this program's, reads back as the same runs.
  const std::filesystem::path again = folder.folder() / "again.toml";
  check(saveScores(again, loaded.table).ok());
  const LoadedScores reread = loadScores(again);
  check(reread.warnings.empty());
  check(reread.table.entries() == loaded.table.entries());
  return 0;
}
