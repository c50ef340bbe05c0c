// A run shared by a link (see page_share.h): the capsule of the run being played (or of the one
// that just ended), and the verdict on a capsule from outside (a link, a dropped or chosen
// file), replayed headless by port/script as `vexar --verify` replays it. A capsule from outside
// only ever gives a verdict: it writes nothing, changes no setting and enters no score.
#include "backends/web/page_share.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include <ctime>

#include "backends/web/page.h"
#include "backends/web/page_hooks.h"
#include "backends/web/page_practice.h"
#include "port/script/capsule_check.h"
#include "port/script/recorder.h"

// clang-format off
// "Checking the run…" over the page; the replay begins once the words are drawn.
EM_JS(void, vexar_page_checking_run, (const char* title, const char* line), {
  VexarPage.checkingRun(UTF8ToString(title), UTF8ToString(line));
});
// The verdict over the page, with its buttons (`verdict` as JSON, for the page's figures).
EM_JS(void, vexar_page_show_verdict, (const char* title, const char* line, const char* verdict), {
  VexarPage.showVerdict(UTF8ToString(title), UTF8ToString(line), JSON.parse(UTF8ToString(verdict)));
});
// A link that holds no run to check: one line on the page, and nothing else.
EM_JS(void, vexar_page_link_problem, (const char* line), {
  VexarPage.linkProblem(UTF8ToString(line));
});
// The link's run (base64url, checked here) inflated by the page, up to `maxBytes`.
EM_JS(void, vexar_page_inflate_run, (const char* code, double maxBytes), {
  VexarPage.inflateRun(UTF8ToString(code), maxBytes);
});
EM_JS(void, vexar_page_share_link, (const char* capsule, const char* title, const char* copied), {
  VexarPage.shareLink(UTF8ToString(capsule), UTF8ToString(title), UTF8ToString(copied));
});
// The watched run begins (the page starts the program, or another run of it).
EM_JS(void, vexar_page_watch_run, (double speed), { VexarPage.watchRun(speed); });
// The verdict goes, and the page offers to play.
EM_JS(void, vexar_page_after_run, (), { VexarPage.afterRun(); });
// clang-format on

namespace vexar::pc::web {

namespace {

const Game* runGame = nullptr;
const session::Session* runSession = nullptr;
std::string endedCapsule;  // the last run's, once it has ended
std::optional<WatchedRun> watched;

constexpr std::string_view kLinkPrefix = "#run=";
constexpr std::size_t kMaxLinkChars = 512 * 1024;

// A capsule from outside and its verdict: shown over the page, or being watched.
struct CheckedRun {
  std::string text;
  std::string name;
  std::string from;  // "A run shared by a link", "A recording (NAME)"
  bool checked = false;
  bool verified = false;
  std::string title;
  std::string line;
  std::string verdictJson;
};
std::optional<CheckedRun> shown;     // its words (or "Checking the run…") over the page
std::optional<CheckedRun> watching;  // watched: its verdict again at its end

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

bool base64UrlCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Whether `bytes` are text: UTF-8, every sequence whole.
bool isUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                             : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// printf's text, as a string (the C library's formatting is in the page already; the string
// sums of the same would be code of their own).
template <typename... Values>
std::string formatted(const char* format, Values... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

void showVerdict(const CheckedRun& run) {
  vexar_page_show_verdict(run.title.c_str(), run.line.c_str(), run.verdictJson.c_str());
}

// A capsule from outside: "Checking the run…" over the page first, then its verdict.
void check(std::string text, std::string name, std::string from) {
  CheckedRun run;
  run.text = std::move(text);
  run.name = std::move(name);
  run.from = std::move(from);
  shown = std::move(run);
  vexar_page_checking_run("Checking the run\u2026", shown->from.c_str());
}

std::string verdictJsonOf(const script::CapsuleVerdict& verdict);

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

void shareRun() {
  const std::string capsule = runCapsule();
  if (capsule.empty()) {
    showNotice("No run to share yet: play one first.");
    return;
  }
  vexar_page_share_link(capsule.c_str(), "Share this run", "The link is copied: paste it to anyone.");
}

void downloadRecording() {
  const std::string text = shown ? (shown->verified ? shown->text : std::string()) : runCapsule();
  if (text.empty()) return;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char name[40];
  std::strftime(name, sizeof name, "vexar-run-%Y%m%d-%H%M%S.vxs", &utc);
  downloadText(name, text, "text/plain");
}

void checkRecording(bool dropped, const std::string& name, const std::string* text) {
  if (currentPageGame() != nullptr) {
    // A drop while a game runs is not for the page; a file chosen then is said to wait.
    if (!dropped) showNotice("Quit the game first (F1, Quit VEXAR) to check a recording.");
    return;
  }
  if (text == nullptr) {
    showNotice(name + ": too large to be a VEXAR run");
    return;
  }
  check(*text, name, "A recording (" + name + ")");
}

bool showWatchedVerdict() {
  if (!watching) return false;
  shown = std::exchange(watching, std::nullopt);
  showVerdict(*shown);
  return true;
}

}  // namespace vexar::pc::web

namespace vexar::pc::web {
namespace {

// The verdict as JSON, for the page's figures: {"verified":true,"score":N,"sector":S,
// "play_ms":T} or {"verified":false,"reason":"..."}.
std::string verdictJsonOf(const script::CapsuleVerdict& verdict) {
  if (verdict.verified()) {
    return formatted("{\"verified\":true,\"score\":%d,\"sector\":%d,\"play_ms\":%lld}",
                     static_cast<int>(verdict.score), static_cast<int>(verdict.sector),
                     static_cast<long long>(verdict.play_ns / 1'000'000));
  }
  const std::string first = verdict.reason.substr(0, verdict.reason.find('\n'));
  return "{\"verified\":false,\"reason\":\"" + jsonText(first) + "\"}";
}

}  // namespace
}  // namespace vexar::pc::web

using namespace vexar::pc::web;

extern "C" {

// The page's address's fragment, once the game is loaded: a shared run (`#run=` and its
// capsule, deflated, in base64url) is checked. A link is outside input: it is read only within
// bounds, and whatever it holds only ever gives a verdict (it is replayed headless, as
// vexar --verify; nothing is written, no setting changes, no score is entered).
EMSCRIPTEN_KEEPALIVE void vexar_open_link(const char* fragment) {
  const std::string_view link = fragment == nullptr ? "" : fragment;
  if (!link.starts_with(kLinkPrefix)) return;
  const std::string_view code = link.substr(kLinkPrefix.size());
  if (code.size() > kMaxLinkChars) {
    vexar_page_link_problem("This link is too long to be a VEXAR run.");
  } else if (code.empty() || !std::all_of(code.begin(), code.end(), base64UrlCharacter)) {
    vexar_page_link_problem("This link holds no VEXAR run: it is not written as one.");
  } else if (code.size() % 4 == 1) {  // a length no base64url text has: the link was cut
    vexar_page_link_problem("This link's run is damaged or cut short.");
  } else {
    vexar_page_inflate_run(std::string(code).c_str(), static_cast<double>(kMaxCapsuleBytes));
  }
}

// The link's run as the page inflated it: `length` bytes, or `failure` (1 larger than asked
// for, 2 not deflated data, 3 the browser cannot inflate).
EMSCRIPTEN_KEEPALIVE void vexar_run_inflated(const char* bytes, int length, int failure) {
  if (failure == 1) {
    vexar_page_link_problem("This link's run is too large to be a VEXAR run.");
  } else if (failure == 3) {
    vexar_page_link_problem("This browser cannot open shared runs (it has no DecompressionStream).");
  } else if (failure != 0 || bytes == nullptr || length < 0) {
    vexar_page_link_problem("This link's run is damaged or cut short.");
  } else if (const std::string_view text(bytes, static_cast<std::size_t>(length)); !isUtf8(text)) {
    vexar_page_link_problem("This link holds no VEXAR run: it is not text.");
  } else {
    check(std::string(text), "the shared run", "A run shared by a link");
  }
}

// The run over the page is replayed headless now (its "Checking" words are drawn), and its
// verdict shown.
EMSCRIPTEN_KEEPALIVE void vexar_check_run() {
  if (!shown || shown->checked) return;
  const vexar::script::CapsuleVerdict verdict = vexar::script::verifyCapsuleText(shown->text, shown->name);
  shown->checked = true;
  shown->verified = verdict.verified();
  shown->verdictJson = verdictJsonOf(verdict);
  if (shown->verified) {
    keepSharedGhost(shown->text, shown->name);  // a ghost to race, for this visit
    shown->title = formatted("Verified: score %d, sector %d", static_cast<int>(verdict.score),
                             static_cast<int>(verdict.sector));
    const auto seconds = static_cast<long long>(verdict.play_ns / 1'000'000'000);
    shown->line = shown->from + formatted(", replayed: %lld:%02lld of play.", seconds / 60, seconds % 60);
  } else {
    shown->title = "Not verified: " + verdict.reason.substr(0, verdict.reason.find('\n'));
    shown->line = shown->from + ", replayed.";
  }
  showVerdict(*shown);
}

// Whether a run from outside (its check, or its verdict) is over the page: the player's keys
// and taps wait for its buttons.
EMSCRIPTEN_KEEPALIVE int vexar_checked_run_shown() { return shown ? 1 : 0; }

// The buttons of the page's veil: 0 play VEXAR, 1 watch the run at 1x, 2 at 4x, 3 download the
// recording, 4 check a recording (a file to choose), 5 share this run.
EMSCRIPTEN_KEEPALIVE void vexar_run_button(int button) {
  switch (button) {
    case 0:
      shown.reset();
      vexar_page_after_run();
      break;
    case 1:
    case 2: {
      if (!shown || !shown->checked) return;
      const double speed = button == 1 ? 1.0 : 4.0;
      // The next run of the program plays the capsule's keys (verified or not) at that speed.
      watched = WatchedRun{shown->text, shown->name, speed};
      watching = std::exchange(shown, std::nullopt);
      vexar_page_watch_run(speed);
      break;
    }
    case 3:
      downloadRecording();
      break;
    case 4:
      chooseFile(ChosenFile::Recording, kMaxCapsuleBytes);
      break;
    case 5:
      shareRun();
      break;
    default:
      break;
  }
}

// The most bytes of a capsule file the page reads (one dropped onto it).
EMSCRIPTEN_KEEPALIVE double vexar_max_capsule_bytes() { return static_cast<double>(kMaxCapsuleBytes); }

}  // extern "C"
