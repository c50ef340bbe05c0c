#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vexar {
struct Game;  // game/flow/game.h: what a watch of the replay looks at
}

namespace vexar::script {

// What verifying a capsule found: the capsule's keys replayed on a headless game from its
// start, then its closing lines checked on the state the replay ended in.
struct CapsuleVerdict {
  enum class Outcome {
    Verified,       // every closing line holds
    CheckFailed,    // a closing line (or a wait) does not hold: the run is not what it claims
    NotACapsule,    // unreadable, not a capsule, an unknown version, incomplete, or a bad line
    InternalError,  // the replay met a programming error
  };
  Outcome outcome = Outcome::NotACapsule;
  // Where the replay ended (for Verified): the score, the sector and the game time played.
  int32_t score = 0;
  int sector = 0;
  int64_t play_ns = 0;
  // Not verified: the messages, one a line and each ending in a newline, as --verify prints
  // them (`FILE:LINE: expected score = S, got S2`, `FILE:LINE: not a vexar capsule ...`,
  // `vexar: cannot read FILE: ...`, `vexar: internal error: ...`).
  std::string reason;
  bool verified() const { return outcome == Outcome::Verified; }
};

// Verifies the capsule `text`, named `name` in messages. A capsule holds keys, waits and checks
// only: a line that would write a file (`screenshot`, `dump`), go back in time (`snapshot`,
// `restore`) or end the run early (`quit`) makes it no capsule, so verifying one from anywhere
// (a shared link, a ghost, a file from another player) never touches the disk.
// `watch`, if given, looks at the replay's game at every checkpoint (a capsule's splits come
// from the replay that verifies it).
using GameWatch = std::function<void(const Game& game)>;
CapsuleVerdict verifyCapsuleText(std::string_view text, const std::string& name,
                                 const GameWatch& watch = {});
// The same for the capsule in the file at `path` (`-` for the standard input).
CapsuleVerdict verifyCapsuleFile(const std::string& path, const GameWatch& watch = {});

}  // namespace vexar::script
