/*
 * Follows a run from checkpoint to checkpoint, reading the game's scene, sector and clock without
 * changing them. observe moves the begun_ and running_ flags forward and adds splits; restored
 * brings the same fields into line after the clock has been set elsewhere. The start and end are
 * kept as clock times, the splits as times since the start.
 */
#include "port/session/run_timer.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace vexar::session {

bool inRun(Scene scene) {
  switch (scene) {
    case Scene::NewGame:
    case Scene::SetUpSector1:
    case Scene::Sector1Loop:
    case Scene::RestartAfterLoss:
    case Scene::SetUpSector2:
    case Scene::Sector2Loop:
    case Scene::SetUpSector3:
    case Scene::Sector3Loop:
      return true;
    default:
      return false;
  }
}

void RunTimer::observe(const Game& game) {
  const int64_t now_ns = game.pc.clock.now_ns();
  if (!running_) {
    // A stopped run that began at this very instant is not begun again.
    if (game.scene != Scene::NewGame || (begun_ && now_ns == start_ns_)) return;
    begun_ = true;
    running_ = true;
    start_ns_ = now_ns;
    end_ns_ = now_ns;
    sector_ = Sector::One;
    gameSpeed_ = game.state.gameSpeed;
    splits_.clear();
    return;
  }
  // A sector left behind: the hero went through its exit chamber (the control centre's, for
  // sector 3). The new game sets sector 1 itself: no split.
  if (game.state.sector != sector_) {
    // Only a rise is a split: going from sector 3 back to 1, or leaving None, just updates
    // sector_.
    if (game.state.sector > sector_ && sector_ != Sector::None) split(now_ns);
    sector_ = game.state.sector;
  }
  if (game.scene == Scene::Ending) {
    split(now_ns);
    running_ = false;
    end_ns_ = now_ns;
  } else if (!inRun(game.scene)) {
    running_ = false;
    end_ns_ = now_ns;
  }
}

void RunTimer::split(int64_t now_ns) {
  if (splits_.size() >= std::size(kSplitNames)) return;
  splits_.push_back({std::string(kSplitNames[splits_.size()]), now_ns - start_ns_});
}

void RunTimer::restored(const Game& game) {
  const int64_t now_ns = game.pc.clock.now_ns();
  if (!begun_) return;
  if (now_ns < start_ns_) {
    *this = RunTimer{};
    return;
  }
  // With a start at 10 s and the clock now at 70 s, a split at 60 s stays and one at 61 s goes.
  std::erase_if(splits_, [&](const Split& split) { return split.time_ns > now_ns - start_ns_; });
  running_ = inRun(game.scene);
  sector_ = game.state.sector;
  if (!running_) end_ns_ = now_ns;
}

int64_t RunTimer::elapsed_ns(int64_t now_ns) const {
  if (!begun_) return 0;
  return (running_ ? now_ns : end_ns_) - start_ns_;
}

std::string timerText(int64_t time_ns) {
  // 65,329 ms gives 6532 hundredths, shown as 1:05.32.
  const int64_t hundredths = (time_ns < 0 ? 0 : time_ns) / 10'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                static_cast<long long>(hundredths / 100 % 60),
                static_cast<long long>(hundredths % 100));
  return text;
}

std::string differenceText(int64_t difference_ns) {
  return (difference_ns < 0 ? "-" : "+") + timerText(std::llabs(difference_ns));
}

}  // namespace vexar::session
