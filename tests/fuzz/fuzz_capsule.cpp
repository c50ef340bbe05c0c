// Coverage-guided fuzzing of the capsule reader: any bytes as a capsule, verified as --verify
// and the score table do. It never throws and never meets a programming error; a capsule that
// does not verify says why in whole lines, one a message; a verified one says nothing. Inputs
// whose waits add up to more than two minutes of game time are only read, not replayed (a
// replay of a day of waits is slow, not wrong).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "port/script/capsule_check.h"
#include "port/script/script.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using vexar::fuzz::check;

constexpr int64_t kLongestReplay_ns = 120'000'000'000;

int64_t gameTimeAsked_ns(const vexar::script::Script& script) {
  using vexar::script::Command;
  int64_t total = 0;
  for (const Command& command : script.commands) {
    if (command.kind == Command::Kind::Wait || command.kind == Command::Kind::Until) {
      total += command.duration_ns;
    } else if (command.kind == Command::Kind::Frames) {
      total += vexar::script::kDefaultWithin_ns;
    }
    if (total > kLongestReplay_ns) break;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexar::script;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptError> errors;
  const Script script = parseScript(text, "fuzz.vxs", errors);
  if (errors.empty() && gameTimeAsked_ns(script) > kLongestReplay_ns) return 0;
  const CapsuleVerdict verdict = verifyCapsuleText(text, "fuzz.vxs");
  check(verdict.outcome != CapsuleVerdict::Outcome::InternalError);
  if (verdict.verified()) {
    check(verdict.reason.empty());
    check(verdict.score >= 0 && verdict.sector >= 0 && verdict.play_ns >= 0);
  } else {
    check(!verdict.reason.empty() && verdict.reason.back() == '\n');
  }
  return 0;
}
