// A run shared by a link (see page_share.h): the capsule of the run being played (or of the one
// that just ended), and the verdict on a capsule from outside (a link, a dropped or chosen
// file), replayed headless by port/script as `vexar --verify` replays it. A capsule from outside
// only ever gives a verdict: it writes nothing, changes no setting and enters no score.
#include "backends/web/page_share.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <utility>

#include "backends/web/page_practice.h"
#include "port/script/capsule_check.h"
#include "port/script/recorder.h"

namespace vexar::pc::web {

namespace {

const Game* runGame = nullptr;
const session::Session* runSession = nullptr;
std::string endedCapsule;  // the last run's, once it has ended
std::string answer;        // what the last call returned, alive until the next
std::optional<WatchedRun> watched;

// A JSON string's body: the verdict's reason may hold quotes and, from a file, anything.
std::string jsonText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void setSharedRun(const Game* game, const session::Session* session) {
  runGame = game;
  runSession = session;
  if (game != nullptr) endedCapsule.clear();
}

void runEnded(const Game& game, const session::Session& session, bool gameEnded) {
  endedCapsule = script::capsuleText(script::capsuleEndOf(game, session, gameEnded), session.keys(),
                                     script::utcNow());
  runGame = nullptr;
  runSession = nullptr;
}

std::string runCapsule() {
  if (runGame != nullptr && runSession != nullptr) {
    return script::capsuleText(script::capsuleEndOf(*runGame, *runSession, false),
                               runSession->keys(), script::utcNow());
  }
  return endedCapsule;
}

std::optional<WatchedRun> takeWatchedRun() { return std::exchange(watched, std::nullopt); }

}  // namespace vexar::pc::web

extern "C" {

// The next run of the program plays the capsule `text` (a shared run, verified or not) at
// `speed` x real time instead of the player's game.
EMSCRIPTEN_KEEPALIVE void vexar_watch_run(const char* text, const char* name, double speed) {
  using namespace vexar::pc::web;
  watched = WatchedRun{text == nullptr ? "" : text, name == nullptr ? "" : name,
                       speed > 0.0 ? speed : 1.0};
}

// The capsule of the run being played, or of the last one ("" before any): "Share this run"
// and "Download recording".
EMSCRIPTEN_KEEPALIVE const char* vexar_run_capsule() {
  using namespace vexar::pc::web;
  answer = runCapsule();
  return answer.c_str();
}

// Verifies the capsule `text` (from a link or a file, named `name` in the messages) and gives
// the verdict as JSON: {"verified":true,"score":N,"sector":S,"play_ms":T} or
// {"verified":false,"reason":"..."}, the reason the first line of what --verify would say.
EMSCRIPTEN_KEEPALIVE const char* vexar_verify_capsule(const char* text, const char* name) {
  using namespace vexar::pc::web;
  const vexar::script::CapsuleVerdict verdict =
      vexar::script::verifyCapsuleText(text == nullptr ? "" : text, name == nullptr ? "" : name);
  if (verdict.verified()) {
    keepSharedGhost(text, name == nullptr ? "" : name);  // a ghost to race, for this visit
    answer = "{\"verified\":true,\"score\":" + std::to_string(verdict.score) +
             ",\"sector\":" + std::to_string(verdict.sector) +
             ",\"play_ms\":" + std::to_string(verdict.play_ns / 1'000'000) + "}";
  } else {
    const std::string first = verdict.reason.substr(0, verdict.reason.find('\n'));
    answer = "{\"verified\":false,\"reason\":\"" + jsonText(first) + "\"}";
  }
  return answer.c_str();
}

}  // extern "C"
