#include "port/script/run_watch.h"

#include "port/script/recorder.h"
#include "port/session/run_timer.h"

namespace vexar::script {

namespace {

// The scenes of a game in progress: a run is on from its new game until game over or the menu,
// the ending included (the timer's run ends as the ending begins).
bool inGame(Scene scene) { return session::inRun(scene) || scene == Scene::Ending; }

}  // namespace

RunWatch::RunWatch(session::Session& session) : session_(session) { session.addObserver(this); }

std::optional<RunWatch::Ended> RunWatch::checkpoint() {
  const Game& game = session_.game();
  if (!inRun_) {
    if (game.scene == Scene::NewGame) {
      inRun_ = true;
      ++run_;
      runAssists_ = {};
      runStart_ns_ = game.pc.clock.now_ns();
      endingSeen_ = false;
    }
    return std::nullopt;
  }
  if (game.scene == Scene::Ending) {
    // The run reached the ending; it goes on from sector 1 with its score, and may end again.
    const bool first = !endingSeen_;
    endingSeen_ = true;
    return first ? runEnded() : std::nullopt;
  }
  endingSeen_ = false;
  if (inGame(game.scene)) return std::nullopt;
  inRun_ = false;
  return runEnded();
}

void RunWatch::restored() {
  // The game stands somewhere else in time: in the middle of a game, that run has been
  // helped; in the menu or the credits, the next new game is a run of its own.
  const Game& game = session_.game();
  inRun_ = inGame(game.scene);
  endingSeen_ = game.scene == Scene::Ending;
  ++run_;  // whatever it was entered as before, from here it is another run
  if (inRun_) {
    if (session_.lastRestore().rewound) {
      runAssists_.rewind = true;
    } else {
      runAssists_.saveStates = true;
    }
    if (runStart_ns_ > game.pc.clock.now_ns()) runStart_ns_ = 0;
  }
}

void RunWatch::assisted(const session::Assists& used) {
  // Slow motion or a frame advance: told at every checkpoint while slow motion is on, so a run
  // begun slowed is marked from its start.
  if (inRun_) runAssists_ |= used;
}

std::optional<RunWatch::Ended> RunWatch::runEnded() {
  const Game& game = session_.game();
  CapsuleEnd end = capsuleEndOf(game, session_, false);
  end.assists = runAssists_;
  if (end.state.score <= 0) return std::nullopt;
  Ended ended;
  ended.entry.score = end.state.score;
  ended.entry.sector = static_cast<int>(end.state.sector);
  ended.entry.gameSpeed = end.state.gameSpeed == 2 ? 2 : 1;
  ended.entry.assisted = runAssists_.any();
  ended.entry.date = utcNow();
  ended.entry.play_s = static_cast<double>(end.time_ns - runStart_ns_) * 1e-9;
  ended.capsule = capsuleText(end, session_.keys(), ended.entry.date);
  ended.assists = runAssists_;
  ended.run = run_;
  return ended;
}

}  // namespace vexar::script
