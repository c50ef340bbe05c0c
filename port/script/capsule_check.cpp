/*
 * Checks a recorded run in two stages. The text is first parsed and held against the form a
 * capsule must have, and a problem found there ends the matter before any game exists, with the
 * outcome still at its default, NotACapsule. Otherwise the script is played on a game built for
 * this one check, and how that replay ended decides the verdict. The messages of either stage end
 * up in the verdict's reason.
 */
#include "port/script/capsule_check.h"

#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "game/flow/game.h"
#include "game/pc/backend.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "port/script/output_file.h"
#include "port/script/quoted_text.h"
#include "port/script/recorder.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"

namespace vexar::script {

namespace {

struct CapsuleProblem {
  int line = 0;
  std::string message;
};

// What a capsule must hold to be checked: its first line, lines of keys, waits and checks only,
// and the closing checks. Returns the first problem, if any.
std::optional<CapsuleProblem> checkCapsule(std::string_view text, const Script& script) {
  // Without a newline, find gives npos and the whole text is the first line.
  std::string_view first = text.substr(0, text.find('\n'));
  // An UTF-8 byte order mark or the carriage return of a CRLF line end would make the exact
  // comparison below fail.
  if (first.starts_with("\xEF\xBB\xBF")) first.remove_prefix(3);
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ' || first.back() == '\t')) {
    first.remove_suffix(1);
  }
  constexpr std::string_view kFormat = "# vexar capsule ";
  // The right words with another ending get a message of their own: "# vexar capsule 7" is
  // reported as unknown version "7".
  if (first.starts_with(kFormat) && first != kCapsuleFirstLine) {
    return CapsuleProblem{1, "unknown capsule version " + quoteText(first.substr(kFormat.size())) +
                                 " (this vexar reads version 1)"};
  }
  if (first != kCapsuleFirstLine) {
    return CapsuleProblem{1, "not a vexar capsule (its first line is not \"" +
                                 std::string(kCapsuleFirstLine) + "\")"};
  }

  for (const Command& command : script.commands) {
    switch (command.kind) {
      case Command::Kind::Screenshot:
      case Command::Kind::Dump:
      case Command::Kind::Snapshot:
      case Command::Kind::Restore:
      case Command::Kind::Quit:
        return CapsuleProblem{command.line, "a capsule holds keys, waits and checks only, not " +
                                                quoteText(command.source)};
      // Kinds not listed above pass, so a new command that writes a file or moves time has to be
      // added to the list.
      default:
        break;
    }
  }

  // The closing checks: the `expect` lines the capsule ends with.
  int lastLine = 1;
  // A newline starts a new line only if text follows it: "a\nb\n" has two lines, not three.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string_view::npos; ++at) {
    if (at + 1 < text.size()) ++lastLine;
  }
  std::set<std::string> closing;
  // Runs backwards to the last command that is no expect. The index is tested before it is
  // decremented, so an empty script never enters the body.
  for (std::size_t index = script.commands.size(); index-- > 0;) {
    const Command command = script.commands[index];
    if (command.kind != Command::Kind::Expect) break;
    // Only an equality pins a value down. An `expect score >= 0` among the closing lines neither
    // counts nor ends the walk.
    if (command.condition.op == CompareOp::Equal) closing.insert(command.condition.name);
  }
  if (closing.empty()) {
    return CapsuleProblem{lastLine,
                          "incomplete capsule: it ends without its closing expect lines (the "
                          "recording did not finish)"};
  }
  // The first name lacking, in this order, is the one reported; further names among the closing
  // lines do no harm.
  for (const char* name : {"score", "sector", "frame", "hash"}) {
    if (!closing.contains(name)) {
      return CapsuleProblem{lastLine, std::string("incomplete capsule: its closing lines lack "
                                                  "expect ") +
                                          name};
    }
  }
  return std::nullopt;
}

// The replay's host: none but a look at the game, if asked for. The runner in front of it does
// all a check needs.
class CheckBackend : public pc::Backend {
 public:
  CheckBackend(const Game& game, const GameWatch& watch) : game_(game), watch_(watch) {}
  void attach(pc::Pc&) override {}
  void onCheckpoint() override {
    // Calling an empty std::function would throw, and the watch is optional.
    if (watch_) watch_(game_);
  }

 private:
  const Game& game_;
  const GameWatch& watch_;
};

}  // namespace

CapsuleVerdict verifyCapsuleText(std::string_view text, const std::string& name,
                                 const GameWatch& watch) {
  CapsuleVerdict verdict;
  std::vector<ScriptError> errors;
  const Script script = parseScript(std::string(text), name, errors);
  // A wrong first line says more than the lines after it.
  std::optional<CapsuleProblem> problem = checkCapsule(text, script);
  // A later problem gives way to the parser's first error: a closing line that did not parse might
  // otherwise be reported only as lacking.
  if (!errors.empty() && (!problem || problem->line != 1)) {
    problem = CapsuleProblem{errors[0].line, errors[0].message};
  }
  if (problem) {
    verdict.reason = name + ":" + std::to_string(problem->line) + ": " + problem->message + "\n";
    return verdict;
  }

  // The game is built on pc, and the backend refers to the game: declared in this order, each
  // outlives what uses it.
  pc::Pc pc;
  Game game(pc);
  pc.speaker.forgetSettledTones(true);  // a check writes no sound
  CheckBackend backend(game, watch);
  std::ostringstream messages;
  const pc::RunEnd end = playScript(script, game, backend, messages, nullptr, true);
  verdict.reason = messages.str();
  using How = pc::RunEnd::How;
  using Outcome = CapsuleVerdict::Outcome;
  // A stop is a failed check unless its reason is Finished; an end that is neither an internal
  // error nor such a stop is Verified.
  if (end.how == How::InternalError) {
    verdict.outcome = Outcome::InternalError;
    verdict.reason += "vexar: internal error: " + end.error + "\n";
  } else if (end.how == How::Stopped && end.stopReason != pc::StopReason::Finished) {
    verdict.outcome = Outcome::CheckFailed;
  } else {
    verdict.outcome = Outcome::Verified;
  }
  // Filled in after a failed replay too, with the point where it ended.
  verdict.score = game.state.score;
  verdict.sector = static_cast<int>(game.state.sector);
  verdict.play_ns = pc.clock.now_ns();
  return verdict;
}

CapsuleVerdict verifyCapsuleFile(const std::string& path, const GameWatch& watch) {
  const Result<std::string> text = readWholeFile(path);
  if (!text) {
    // The outcome keeps its default, NotACapsule, for an unreadable file.
    CapsuleVerdict verdict;
    verdict.reason = "vexar: cannot read " + path + ": " + text.reason() + "\n";
    return verdict;
  }
  return verifyCapsuleText(*text, path, watch);
}

}  // namespace vexar::script
