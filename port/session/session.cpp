#include "port/session/session.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "game/flow/scene_table.h"
#include "game/pc/platform_error.h"
#include "game/whole_game.h"
#include "port/session/state_hash.h"

namespace vexar::session {

namespace {

// A game time as a player reads it: seconds, to the millisecond.
std::string gameSeconds(int64_t time_ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(time_ns) * 1e-9);
  return text;
}

}  // namespace

namespace {

// The play loops: their passes begin with playerFrame, which counts the frame and then reads
// its key, so the first checkpoint after the count is the start of a pass.
bool isPlayLoop(Scene scene) {
  return scene == Scene::Sector1Loop || scene == Scene::Sector2Loop || scene == Scene::Sector3Loop;
}

// Clears a flag however the scope is left (a restore or a stop unwinds through it).
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

Session::Session(Game& game, SessionOptions options) : game_(game), options_(options) {
  lastFrame_ = game.frame;
}

Session::~Session() {
  pc::Pc& pc = game_.pc;
  if (pc.clock.listener() == this) pc.clock.setListener(listener_);
  pc.keyboard.setObserver(nullptr);
  if (detachedSynth_ != nullptr) pc.speaker.setSynth(detachedSynth_);
}

void Session::setListener(pc::ClockListener* listener) {
  listener_ = listener;
  game_.pc.clock.setListener(this);
  game_.pc.keyboard.setObserver(this);
}

void Session::addObserver(SessionObserver* observer) { observers_.push_back(observer); }

void Session::run() {
  FlagScope running(running_);
  if (game_.modules.empty()) game_.modules = gameModules();
  for (;;) {
    try {
      // The trampoline of runScenes, with a safe point at each scene's entry.
      while (game_.scene != Scene::Exit) {
        takeImage(game_.scene, game_.frame, checkpoints_);
        game_.scene = runScene(game_, game_.scene);
      }
      return;
    } catch (const RestoreRequest& request) {
      beginRestore(request);
    }
  }
}

Assists& Assists::operator|=(const Assists& other) {
  saveStates = saveStates || other.saveStates;
  rewind = rewind || other.rewind;
  slowMotion = slowMotion || other.slowMotion;
  frameAdvance = frameAdvance || other.frameAdvance;
  return *this;
}

std::string assistsText(const Assists& assists) {
  std::string text;
  const std::pair<bool, const char*> names[] = {{assists.saveStates, "save states"},
                                                {assists.rewind, "rewind"},
                                                {assists.slowMotion, "slow motion"},
                                                {assists.frameAdvance, "frame advance"}};
  for (const auto& [used, name] : names) {
    if (!used) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

void Session::markAssisted(const Assists& used) {
  assists_ |= used;
  for (SessionObserver* observer : observers_) observer->assisted(used);
}

void Session::onCheckpoint() {
  ++checkpoints_;
  const int64_t now_ns = game_.pc.clock.now_ns();
  if (options_.keepFirstAtTime && now_ns != firstAtTime_ns_) {
    firstAtTime_ = Moment{game_.state, game_.frame, game_.scene};
    firstAtTime_ns_ = now_ns;
  }
  if (game_.frame != lastFrame_) {
    // The start of a play-loop pass: the image resumes in the loop, before the frame's count,
    // and before the keys of this checkpoint. A replay takes the images the run took, by the
    // same rule, so a restore from far back builds the rewind history up again.
    lastFrame_ = game_.frame;
    if (isPlayLoop(game_.scene) &&
        (images_.empty() || now_ns - images_.back()->time_ns >= options_.imageSpacing_ns)) {
      takeImage(game_.scene, game_.frame - 1, checkpoints_ - 1);
    }
  }
  if (replay_ && !replayCheckpoint(now_ns)) return;
  if (listener_ != nullptr) {
    FlagScope inCheckpoint(inCheckpoint_);
    listener_->onCheckpoint();
  }
}

void Session::keyEntered(const pc::PcKey& key) {
  if (pressingLogged_) return;
  keys_.push_back(LoggedKey{checkpoints_, game_.pc.clock.now_ns(), key});
  for (SessionObserver* observer : observers_) observer->keyLogged(keys_.back());
}

void Session::takeImage(Scene scene, int64_t frame, uint64_t checkpoints) {
  if (!options_.keepImages) return;
  // A restore re-enters its image's scene: that image is there already.
  if (!images_.empty() && images_.back()->checkpoints == checkpoints &&
      images_.back()->scene == scene) {
    return;
  }
  const GameImage* previous = images_.empty() ? nullptr : images_.back().get();
  images_.push_back(captureImage(game_, scene, frame, checkpoints, previous));
  while (images_.size() > std::max<std::size_t>(options_.imagesKept, 1)) images_.pop_front();
}

void Session::requireInCheckpoint(const char* what) const {
  if (!inCheckpoint_ || !running_) {
    throw pc::PlatformError(std::string("Session::") + what +
                            ": only from a checkpoint of a game run by Session::run");
  }
}

std::shared_ptr<const SaveState> Session::save() const {
  requireInCheckpoint("save");
  if (images_.empty()) throw pc::PlatformError("Session::save: the session keeps no images");
  auto state = std::make_shared<SaveState>();
  state->checkpoint = checkpoints_;
  state->time_ns = game_.pc.clock.now_ns();
  state->frame = game_.frame;
  state->scene = game_.scene;
  state->base = images_.back();
  state->keys = keys_;
  state->images = images_;
  state->timeline = game_.pc.speaker.timeline();
  state->timelineStart = game_.pc.speaker.timelineStart();
  state->assists = assists_;
  state->hash = stateHash(game_);
  packPixels(game_.pc.screen.pixels(), state->picture);
  return state;
}

void Session::restore(std::shared_ptr<const SaveState> state) {
  requireInCheckpoint("restore");
  throwRestore(RestoreRequest{std::move(state), nullptr, 0});
}

bool Session::rewind(int64_t back_ns) {
  requireInCheckpoint("rewind");
  const int64_t now_ns = game_.pc.clock.now_ns();
  if (images_.empty() || back_ns <= 0) return false;
  const int64_t until_ns = std::max(now_ns - back_ns, images_.front()->time_ns);
  if (until_ns >= now_ns) return false;
  // The newest image at or before the time to go back to.
  auto base = std::upper_bound(images_.begin(), images_.end(), until_ns,
                               [](int64_t t, const auto& image) { return t < image->time_ns; });
  throwRestore(RestoreRequest{nullptr, *std::prev(base), until_ns});
}

void Session::snapshot(const std::string& name) { snapshots_[name] = save(); }

void Session::quickSave() { quickSave_ = save(); }

bool Session::quickLoad() {
  requireInCheckpoint("quickLoad");
  if (!quickSave_) return false;
  restore(quickSave_);
}

void Session::restore(const std::string& name) {
  const auto found = snapshots_.find(name);
  if (found == snapshots_.end()) {
    throw pc::PlatformError("Session::restore: no save state named '" + name + "'");
  }
  restore(found->second);
}

void Session::throwRestore(RestoreRequest request) {
  // Unwinds the game (and the listener that asked) up to run().
  throw request;
}

void Session::beginRestore(const RestoreRequest& request) {
  pc::Pc& pc = game_.pc;
  Replay replay;
  if (request.state) {
    const SaveState& state = *request.state;
    keys_ = state.keys;
    images_ = state.images;
    pc.speaker.restoreTimeline(state.timeline, state.timelineStart);
    replay.exact = true;
    replay.checkpoint = state.checkpoint;
    replay.until_ns = state.time_ns;
    replay.base = state.base;
  } else {
    replay.until_ns = request.until_ns;
    replay.base = request.base;
    // The rewind history after the image goes: the run will take another way from there.
    while (images_.back() != request.base) images_.pop_back();
  }
  const GameImage& base = *replay.base;
  lastRestore_ = RestoreFigures{0, replay.until_ns - base.time_ns};

  // The synth hears nothing of the replay: what it was given is of the run being left.
  if (detachedSynth_ == nullptr) detachedSynth_ = pc.speaker.synth();
  pc.speaker.setSynth(nullptr);

  applyImage(base, game_);
  checkpoints_ = base.checkpoints;
  lastFrame_ = game_.frame;
  firstAtTime_ns_ = -1;
  replay.nextKey = static_cast<std::size_t>(
      std::upper_bound(keys_.begin(), keys_.end(), base.checkpoints,
                       [](uint64_t c, const LoggedKey& key) { return c < key.checkpoint; }) -
      keys_.begin());
  // Going back is itself a help, on top of whatever had helped the run at the save.
  if (request.state) {
    assists_ |= request.state->assists;
    assists_.saveStates = true;
  } else {
    assists_.rewind = true;
  }
  lastRestore_.rewound = !request.state;
  replay_ = std::move(replay);
}

bool Session::replayCheckpoint(int64_t now_ns) {
  Replay& replay = *replay_;
  ++lastRestore_.checkpointsReplayed;
  if (replay.exact) {
    pressLoggedKeys();
    if (checkpoints_ < replay.checkpoint && now_ns <= replay.until_ns) return false;
    if (checkpoints_ != replay.checkpoint || now_ns != replay.until_ns) {
      throw pc::PlatformError("the keys reached step " + std::to_string(checkpoints_) + " at " +
                              gameSeconds(now_ns) + " of game time; the save is at step " +
                              std::to_string(replay.checkpoint) + ", " +
                              gameSeconds(replay.until_ns));
    }
  } else {
    if (now_ns < replay.until_ns) {
      pressLoggedKeys();
      return false;
    }
    // The run goes on from here: the keys it had from this checkpoint on are no longer its.
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(replay.nextKey), keys_.end());
  }
  finishReplay();
  return true;
}

void Session::pressLoggedKeys() {
  Replay& replay = *replay_;
  FlagScope pressing(pressingLogged_);
  while (replay.nextKey < keys_.size() && keys_[replay.nextKey].checkpoint == checkpoints_) {
    if (!game_.pc.keyboard.press(keys_[replay.nextKey].key)) {
      throw pc::PlatformError("Session::restore: a replayed key found the buffer full");
    }
    ++replay.nextKey;
  }
}

void Session::finishReplay() {
  replay_.reset();
  game_.pc.speaker.setSynth(detachedSynth_);
  detachedSynth_ = nullptr;
  for (SessionObserver* observer : observers_) observer->restored();
}

}  // namespace vexar::session
