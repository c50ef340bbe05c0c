#include "port/script/ghost.h"

#include <sstream>

#include "game/pc/backend.h"
#include "game/pc/pc.h"
#include "game/pc/platform_error.h"
#include "port/script/capsule_check.h"
#include "port/script/script.h"
#include "port/script/script_runner.h"
#include "port/session/run_timer.h"

namespace vexar::script {

// The ghost's game's host: at every checkpoint it lets the game run on while it is short of
// the time asked for, and there tells where it stands and waits to be asked for more.
class Ghost::Gate final : public pc::Backend {
 public:
  Gate(Ghost& ghost, const Game& game) : ghost_(ghost), game_(game) {}

  void attach(pc::Pc&) override {}
  void onCheckpoint() override {
    const int heroX = game_.state.heroX;
    if (heroX != lastX_) {
      facingLeft_ = heroX < lastX_;
      lastX_ = heroX;
    }
    const int64_t now_ns = game_.pc.clock.now_ns();
    std::unique_lock lock(ghost_.mutex_);
    if (ghost_.stopping_) throw pc::RunStopped{};
    if (now_ns < ghost_.target_ns_) return;
    ghost_.state_ = ghostStateOf(game_, facingLeft_);
    ghost_.reached_.notify_all();
    ghost_.asked_.wait(lock, [&] { return ghost_.stopping_ || ghost_.target_ns_ > now_ns; });
    if (ghost_.stopping_) throw pc::RunStopped{};
  }

 private:
  Ghost& ghost_;
  const Game& game_;
  int lastX_ = 0;
  bool facingLeft_ = false;
};

Result<std::unique_ptr<Ghost>> Ghost::open(const std::string& text, const std::string& name) {
  // The capsule proves its run first, and the replay that proves it finds its last Play.
  session::RunTimer timer;
  const CapsuleVerdict verdict =
      verifyCapsuleText(text, name, [&](const Game& game) { timer.observe(game); });
  if (!verdict.verified()) {
    std::string reason = verdict.reason.substr(0, verdict.reason.find('\n'));
    if (reason.empty()) reason = name + ": it does not replay to the end it states";
    return Failure{std::move(reason)};
  }
  if (!timer.begun()) return Failure{name + ": its run never pressed Play"};
  return std::unique_ptr<Ghost>(new Ghost(text, name, timer.start_ns()));
}

Ghost::Ghost(std::string text, std::string name, int64_t playAt_ns)
    : text_(std::move(text)), name_(std::move(name)), playAt_ns_(playAt_ns) {
  thread_ = std::thread([this] { run(); });
}

Ghost::~Ghost() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  asked_.notify_all();
  thread_.join();
}

void Ghost::run() {
  std::vector<ScriptError> errors;
  const Script script = parseScript(text_, name_, errors);
  pc::Pc pc;
  Game game(pc);
  pc.speaker.forgetSettledTones(true);  // nobody hears the ghost
  Gate gate(*this, game);
  std::ostringstream messages;
  playScript(script, game, gate, messages, nullptr, false);
  const std::lock_guard lock(mutex_);
  state_.ended = true;
  reached_.notify_all();
}

GhostState Ghost::advanceTo(int64_t t_ns) {
  std::unique_lock lock(mutex_);
  if (t_ns > target_ns_) {
    target_ns_ = t_ns;
    asked_.notify_all();
  }
  reached_.wait(lock, [&] { return state_.ended || state_.time_ns >= target_ns_; });
  return state_;
}

}  // namespace vexar::script
