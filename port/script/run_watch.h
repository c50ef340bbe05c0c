#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "port/session/scores.h"
#include "port/session/session.h"

namespace vexar::script {

// A run of the player's as the verified scores count it, on the game's own thread (no file, no
// thread): a run begins when the game starts a new game and ends at game over, at the ending,
// or when the player leaves it for the options menu. A run that reached the ending and played
// on ends there and again when it ends (the second end replaces the first). A run that went
// back to a save state or was rewound, or that slow motion or a frame advance helped, is
// assisted, and its capsule's header says what helped it.
class RunWatch : public session::SessionObserver {
 public:
  // A run that ended and scored: its capsule (the whole session's keys, its header and closing
  // lines), and its entry for the table without the capsule's place.
  struct Ended {
    std::string capsule;
    session::ScoreEntry entry;
    session::Assists assists;
    int run = 0;  // which run of this watch's: a second end of one run replaces its entry
  };

  // Watches the game under `session`, which must keep the state at the first checkpoint of
  // each game time (SessionOptions::keepFirstAtTime).
  explicit RunWatch(session::Session& session);
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  // At every checkpoint of the game: the run that ended here, if it scored.
  std::optional<Ended> checkpoint();
  void restored() override;
  void assisted(const session::Assists& used) override;

 private:
  std::optional<Ended> runEnded();

  session::Session& session_;
  bool inRun_ = false;
  int run_ = 0;              // counts the runs begun
  bool endingSeen_ = false;  // the run stands in the ending, recorded there
  session::Assists runAssists_;
  int64_t runStart_ns_ = 0;
};

}  // namespace vexar::script
