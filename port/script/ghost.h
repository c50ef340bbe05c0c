#pragma once

// The ghost: a capsule's run played in lockstep with the live game, in a second game of its
// own, headless, on a thread of its own (or stepped from its replay: GhostTrack). The live game asks for it at a game time; the ghost's
// game runs on to its first checkpoint at or after that time (never back) and stands there
// until it is asked for a later one. The live game is never touched: its run records and
// replays the same with a ghost or without.
//
// A capsule is verified before it is raced (a run that does not replay to its stated end is
// no run to race), and that replay finds where the capsule's last run pressed Play: a capsule
// the window wrote for the scores holds every key of its session, and its run is the last.
// GhostRace races it from there: the ghost's run and the live one are aligned on Play, as the
// timer counts.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/flow/game.h"
#include "game/pc/image_block.h"
#include "game/pc/result.h"

namespace vexar::script {

// Where the ghost's hero is: the ghost's game at its first checkpoint at or after the time
// asked for.
struct GhostState {
  int64_t time_ns = 0;
  Scene scene = Scene::StartUp;
  Sector sector = Sector::None;
  int room = 0;
  int heroX = 0;
  int heroY = 0;       // where the hero's image is put: its floor, or its height in a jump
  bool facingLeft = false;  // it last walked left
  bool ended = false;  // the capsule's keys are through: the ghost is gone

  bool operator==(const GhostState&) const = default;
};

// Where `game`'s hero is, as a ghost tells it, facing left when it last walked left.
GhostState ghostStateOf(const Game& game, bool facingLeft);

class Ghost {
 public:
  // The ghost of the capsule `text` (named `name` in messages), or a failure with the reason
  // when it is no capsule that verifies or its run never pressed Play.
  static Result<std::unique_ptr<Ghost>> open(const std::string& text, const std::string& name);
  // Stops the ghost's game and its thread.
  ~Ghost();
  Ghost(const Ghost&) = delete;
  Ghost& operator=(const Ghost&) = delete;

  // Runs the ghost's game on to its first checkpoint at or after game time `t_ns` and tells
  // where its hero is; a time at or before where it stands asks for nothing new.
  GhostState advanceTo(int64_t t_ns);
  // The game time the capsule's last run pressed Play at.
  int64_t playAt_ns() const { return playAt_ns_; }

 private:
  friend class GhostRace;
  class Gate;
  Ghost(std::string text, std::string name, int64_t playAt_ns);
  void run();

  const std::string text_;
  const std::string name_;
  const int64_t playAt_ns_;

  std::mutex mutex_;
  std::condition_variable asked_;
  std::condition_variable reached_;
  int64_t target_ns_ = 0;  // under mutex_
  bool stopping_ = false;
  GhostState state_;  // where it stands, under mutex_
  std::thread thread_;
};

// The ghost stepped on the live game's own thread, for a host with one (the page, the core): no
// second game runs while it is raced. The replay that verifies the capsule at open() keeps where
// its hero is at the first checkpoint of each game time it changes at; an ask moves a cursor on
// to the time asked for, a few comparisons (a search when the time jumps), and tells the same
// place, sector, room and scene as Ghost's game at its first checkpoint at or after that time.
class GhostTrack {
 public:
  // As Ghost::open; the verifying replay is the only one.
  static Result<std::unique_ptr<GhostTrack>> open(const std::string& text,
                                                  const std::string& name);
  // As Ghost::advanceTo (never back); time_ns is when its hero got where it stands.
  GhostState advanceTo(int64_t t_ns);
  // From its start again, for another race.
  void rewind();
  int64_t playAt_ns() const { return playAt_ns_; }
  std::size_t places() const { return track_.size(); }

 private:
  struct Step {
    GhostState state;
    int64_t before_ns = -1;  // the game time of the checkpoint before it (-1: none)
  };
  GhostTrack() = default;

  std::vector<Step> track_;  // in time order, a step where the place changed
  int64_t end_ns_ = 0;       // the last checkpoint's time: after it, the ghost has ended
  int64_t playAt_ns_ = 0;
  int64_t target_ns_ = 0;
  std::size_t at_ = 0;  // the first step at or after target_ns_
};

// How a ghost is raced: its own game on a thread of its own (the window), or stepped on the
// live game's thread from its verifying replay (a host with one thread).
enum class GhostMode { Thread, Stepping };

// A ghost raced against a live game, aligned on Play: at each new run of the live game the
// capsule's run starts again from its own Play. follow() is asked at the live game's
// checkpoints, as often as the picture needs it.
class GhostRace {
 public:
  // The capsule `text`, named `name`, or a failure with the reason it cannot be raced.
  static Result<std::unique_ptr<GhostRace>> open(std::string text, std::string name,
                                                 GhostMode mode = GhostMode::Thread);

  // The ghost's hero at the moment of the live run that Play began at `livePlay_ns` (the
  // timer's start), when it is in the same sector and room as the live hero, both in play;
  // nothing otherwise (another room, before Play, after the ghost's end).
  std::optional<GhostState> follow(const Game& live, int64_t livePlay_ns);
  const std::string& name() const { return name_; }

 private:
  GhostRace(std::string text, std::string name, int64_t playAt_ns)
      : text_(std::move(text)), name_(std::move(name)), playAt_ns_(playAt_ns) {}

  std::string text_;
  std::string name_;
  int64_t playAt_ns_ = 0;  // where the capsule's run pressed Play
  std::unique_ptr<Ghost> ghost_;       // GhostMode::Thread: this run's
  std::unique_ptr<GhostTrack> track_;  // GhostMode::Stepping
  int64_t livePlay_ns_ = -1;  // the live run the ghost races
};

// The hero's image the ghost is drawn with (the live game's own: both games build the same).
const pc::ImageBuffer& ghostImage(const Game& live, const GhostState& state);

}  // namespace vexar::script
