// Coverage-guided fuzzing of the script parser: any bytes as a script file. Every command a
// parse accepts must parse again from its line (the runner reads it back when it reaches it),
// and every message must be one short line of printable text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "port/script/script.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using vexar::fuzz::check;

bool printableLine(const std::string& text) {
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code >= 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexar::script;
  std::vector<ScriptError> errors;
  const Script script =
      parseScript(std::string(reinterpret_cast<const char*>(data), size), "f.vxs", errors);
  check(errors.size() == script.badLines && errors.size() <= kErrorsKept);
  check(script.linesNotChecked == 0 || errors.size() == kErrorsKept);
  int previous = 0;
  for (const ScriptError& error : errors) {
    check(error.line > previous);
    previous = error.line;
    check(!error.message.empty() && error.message.size() <= 400 && printableLine(error.message));
  }
  previous = 0;
  for (std::size_t index = 0; index < script.commands.size(); ++index) {
    const Command command = script.commands[index];  // throws if the line does not parse again
    check(command.line == script.commands.lineNumber(index) && command.line > previous);
    previous = command.line;
    if (command.kind == Command::Kind::Wait || command.kind == Command::Kind::Until) {
      check(command.duration_ns >= 0 && command.duration_ns <= kLongestWait_ns);
    }
    if (command.kind == Command::Kind::Screenshot || command.kind == Command::Kind::Dump) {
      check(!command.path.empty() && command.path.find('\0') == std::string::npos);
    }
  }
  return 0;
}
