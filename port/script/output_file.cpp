/*
 * Loads a script from a path into a parsed Script, or into the lines that tell the user why it
 * cannot run, and writes whole files. loadScriptFile gets the text from readWholeFile, which sends
 * standard input to its own loop and other paths to readFile, then parses it. Both ways of reading
 * share one size limit and one wording for passing it.
 */
#include "port/script/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "port/files/file_io.h"
#include "port/files/file_writer.h"
#include "port/files/printable.h"

namespace vexar::script {

namespace {

// The shift drops any part of a MiB: 64 << 20 bytes reads as 64, and a limit under 1 MiB would
// read as 0.
std::string tooLarge(std::size_t largest_bytes) {
  return "larger than " + std::to_string(largest_bytes >> 20) + " MiB, too large for a script";
}

// The standard input to its end: the player's own choice of a pipe or a terminal, so a read
// that waits is what was asked for.
Result<std::string> readStandardInput(std::size_t largest_bytes) {
  std::string content;
  char chunk[65536];
  while (true) {
    // Cleared before each read, so the reason given after the loop cannot be left over from an
    // earlier call.
    errno = 0;
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
    if (got == 0) break;
    // Checked before the append, so the content never grows past the limit; input of exactly the
    // limit is accepted.
    if (content.size() + got > largest_bytes) return Failure{tooLarge(largest_bytes)};
    content.append(chunk, got);
  }
  // fread returns 0 both at the end and on an error, and only ferror tells them apart; EIO stands
  // in when errno was not set.
  if (std::ferror(stdin) != 0) return Failure{std::strerror(errno != 0 ? errno : EIO)};
  return content;
}

}  // namespace

Result<void> writeWholeFile(const std::string& path, std::string_view bytes) {
  port::files::FileWriter file(path);
  // The commit is tried only after a write that succeeded.
  if (!file.write(bytes) || !file.commit()) return Failure{file.reason()};
  return {};
}

Result<std::string> readWholeFile(const std::string& path, std::size_t largest_bytes) {
  if (path == "-" || path == "/dev/stdin") return readStandardInput(largest_bytes);
  port::files::ReadResult read = port::files::readFile(path, largest_bytes);
  switch (read.status) {
    case port::files::ReadResult::Status::Read:
      return std::move(read.text);
    case port::files::ReadResult::Status::Missing:
      return Failure{std::strerror(ENOENT)};
    case port::files::ReadResult::Status::TooLarge:
      return Failure{tooLarge(largest_bytes)};
    case port::files::ReadResult::Status::Failed:
      return Failure{read.error};
  }
  return Failure{read.error};
}

namespace {

ScriptRefused refusedBy(std::string line) { return ScriptRefused{line, {line}}; }

}  // namespace

Result<Script, ScriptRefused> loadScriptFile(const std::string& path) {
  // Declared outside the try block, since the script is still needed after it; the block covers
  // parsing as well as reading, as both can run out of memory.
  std::optional<Script> script;
  std::vector<ScriptError> errors;
  try {
    Result<std::string> text = readWholeFile(path);
    if (!text) return refusedBy(port::files::cannot("read", path, text.reason()));
    script = parseScript(std::move(*text), path, errors);
  } catch (const std::bad_alloc&) {
    // The file is the user's: too large a script is bad input, not the program's fault.
    return refusedBy(port::files::cannot("read", path, "too large to hold in memory"));
  }
  if (script->badLines == 0) return std::move(*script);
  ScriptRefused refused;
  // Stops at whichever comes first, the end of the list or kErrorsKept.
  for (std::size_t i = 0; i < errors.size() && i < kErrorsKept; ++i) {
    refused.lines.push_back(path + ":" + std::to_string(errors[i].line) + ": " + errors[i].message);
  }
  if (script->linesNotChecked > 0) {
    refused.lines.push_back(path + ": ... and " + std::to_string(script->linesNotChecked) +
                            " more line(s) not checked");
  }
  refused.reason = refused.lines.front();
  return refused;
}

}  // namespace vexar::script
