// The ghost raced: stepped from its verifying replay (GhostTrack), or on a thread of its own
// (Ghost, ghost.cpp), and aligned on Play with the live run (GhostRace).
#include <algorithm>

#include "game/pc/pc.h"
#include "port/script/capsule_check.h"
#include "port/script/ghost.h"
#include "port/session/run_timer.h"

namespace vexar::script {

namespace {

bool inPlay(Scene scene) {
  return scene == Scene::Sector1Loop || scene == Scene::Sector2Loop || scene == Scene::Sector3Loop;
}

// The place of the ghost's hero that a step records: its time aside.
bool samePlace(const GhostState& a, const GhostState& b) {
  GhostState later = b;
  later.time_ns = a.time_ns;
  return a == later;
}

}  // namespace

GhostState ghostStateOf(const Game& game, bool facingLeft) {
  const GameState& s = game.state;
  GhostState state;
  state.time_ns = game.pc.clock.now_ns();
  state.scene = game.scene;
  state.sector = s.sector;
  state.room = s.room;
  state.heroX = s.heroX;
  // In a jump the hero is drawn at its height; else on its floor.
  state.heroY = s.jumpRequested == 1 ? s.heroY : s.heroFloorY;
  state.facingLeft = facingLeft;
  return state;
}

Result<std::unique_ptr<GhostTrack>> GhostTrack::open(const std::string& text,
                                                     const std::string& name) {
  std::unique_ptr<GhostTrack> track(new GhostTrack);
  session::RunTimer timer;
  int lastX = 0;
  bool facingLeft = false;
  int64_t last_ns = -1;
  // As the ghost's own game sees it: the facing follows every checkpoint, the place is taken at
  // the first checkpoint of each game time (where Ghost stops when asked for that time).
  const CapsuleVerdict verdict = verifyCapsuleText(text, name, [&](const Game& game) {
    timer.observe(game);
    const int heroX = game.state.heroX;
    if (heroX != lastX) {
      facingLeft = heroX < lastX;
      lastX = heroX;
    }
    const int64_t now_ns = game.pc.clock.now_ns();
    if (now_ns == last_ns) return;
    const GhostState state = ghostStateOf(game, facingLeft);
    if (track->track_.empty() || !samePlace(track->track_.back().state, state)) {
      track->track_.push_back({state, last_ns});
    }
    last_ns = now_ns;
  });
  if (!verdict.verified()) {
    std::string reason = verdict.reason.substr(0, verdict.reason.find('\n'));
    if (reason.empty()) reason = name + ": it does not replay to the end it states";
    return Failure{std::move(reason)};
  }
  if (!timer.begun()) return Failure{name + ": its run never pressed Play"};
  track->end_ns_ = last_ns;
  track->playAt_ns_ = timer.start_ns();
  return track;
}

GhostState GhostTrack::advanceTo(int64_t t_ns) {
  target_ns_ = std::max(target_ns_, t_ns);
  if (target_ns_ > end_ns_ || track_.empty()) {
    GhostState gone = track_.empty() ? GhostState{} : track_.back().state;
    gone.ended = true;
    return gone;
  }
  // The first step at or after the time: on from the last ask, by halves when far.
  if (at_ < track_.size() && track_[at_].state.time_ns < target_ns_) {
    const auto later = std::lower_bound(
        track_.begin() + static_cast<std::ptrdiff_t>(at_), track_.end(), target_ns_,
        [](const Step& step, int64_t time_ns) { return step.state.time_ns < time_ns; });
    at_ = static_cast<std::size_t>(later - track_.begin());
  }
  // Its checkpoint is the first at or after the time unless one came between (then the
  // place is still the step's before it).
  if (at_ < track_.size() && (track_[at_].before_ns < target_ns_ || at_ == 0)) {
    return track_[at_].state;
  }
  return track_[at_ - 1].state;
}

void GhostTrack::rewind() {
  target_ns_ = 0;
  at_ = 0;
}

Result<std::unique_ptr<GhostRace>> GhostRace::open(std::string text, std::string name,
                                                   GhostMode mode) {
  if (mode == GhostMode::Stepping) {
    Result<std::unique_ptr<GhostTrack>> track = GhostTrack::open(text, name);
    if (!track) return Failure{track.reason()};
    const int64_t playAt_ns = (*track)->playAt_ns();
    std::unique_ptr<GhostRace> race(new GhostRace(std::move(text), std::move(name), playAt_ns));
    race->track_ = std::move(*track);
    return race;
  }
  // Proved once here; each run raced starts a ghost of it afresh from its start.
  Result<std::unique_ptr<Ghost>> first = Ghost::open(text, name);
  if (!first) return Failure{first.reason()};
  const int64_t playAt_ns = (*first)->playAt_ns();
  first->reset();
  return std::unique_ptr<GhostRace>(new GhostRace(std::move(text), std::move(name), playAt_ns));
}

std::optional<GhostState> GhostRace::follow(const Game& live, int64_t livePlay_ns) {
  if (livePlay_ns != livePlay_ns_) {
    // A new run: the capsule's run from its own Play, the ghost's game started afresh.
    livePlay_ns_ = livePlay_ns;
    if (track_) {
      track_->rewind();
    } else {
      ghost_.reset(new Ghost(text_, name_, playAt_ns_));
    }
  }
  if (!inPlay(live.scene)) return std::nullopt;
  const int64_t since_ns = live.pc.clock.now_ns() - livePlay_ns_;
  const int64_t at_ns = playAt_ns_ + since_ns;
  const GhostState state = track_ ? track_->advanceTo(at_ns) : ghost_->advanceTo(at_ns);
  if (state.ended || !inPlay(state.scene) || state.sector != live.state.sector ||
      state.room != live.state.room) {
    return std::nullopt;
  }
  return state;
}

const pc::ImageBuffer& ghostImage(const Game& live, const GhostState& state) {
  return state.facingLeft ? live.images.heroLeftImage : live.images.heroRightImage;
}

}  // namespace vexar::script
