#pragma once

// A save state of the core as the frontend keeps it: a block of bytes of one fixed size
// (retro_serialize_size), so that the frontend's save states, rewind and run-ahead can hold
// them. It holds what port/session's save files hold, the run's keys from its start with their
// checkpoints and where the state stood (checkpoint, game time, frame, scene, state hash), and
// no copy of the game's memory: a state that was damaged or made up can only make the game
// replay keys, which it checks before the state may load. Around it, what the core itself holds
// at a frame's end: the sample the frame ended at, the key repeating, the pad and the keyboard as
// they were held.
//
// Layout (little-endian): "VEXARLR1", the payload's length (u32), its FNV-1a 64 checksum, a tag
// (FNV-1a 64 of the payload after a secret of this process: a state this core made in this
// process), then the payload, then zeros up to the size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/flow/scene.h"
#include "game/pc/result.h"
#include "port/realtime/typematic.h"
#include "port/session/session.h"

namespace vexar::libretro {

// Every state is this long; a run with more keys than fit is refused a state.
inline constexpr std::size_t kStateSize = 512 * 1024;

struct CoreState {
  // Where the run stood: port/session's save state, without its images.
  uint64_t checkpoint = 0;
  int64_t time_ns = 0;
  int64_t frame = 0;
  Scene scene = Scene::StartUp;
  uint64_t hash = 0;
  std::vector<session::LoggedKey> keys;  // every key of the run from its start
  // What the core held at the frame's end.
  int64_t samples = 0;  // the sound's samples up to the frame's end
  std::optional<port::Typematic::Held> repeating;
  uint32_t padButtons = 0;  // the RetroPad's buttons held, a bit per button id
  int16_t stickX = 0;
  int16_t stickY = 0;
  std::vector<int> keysHeld;  // the keyboard's keys held, by their host keys
};

struct DecodedState {
  CoreState state;
  bool madeHere = false;  // the tag is this process's: made by this core, never altered
};

// The bytes of a state into `out` (kStateSize long), or the reason there are none.
Result<void> encodeState(const CoreState& state, std::span<uint8_t> out);
// A state from its bytes, or the reason it is none (cut short, of another program or version,
// damaged, out of order).
Result<DecodedState> decodeState(std::span<const uint8_t> bytes);

}  // namespace vexar::libretro
