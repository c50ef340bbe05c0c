#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/pc/speaker.h"

namespace vexar::session {

// A copy of everything the game owns, taken at a safe point: a moment from which the game can
// be resumed by entering a scene routine afresh. The trampoline enters every routine with only
// Game as its input, and a play loop's pass starts at the top of its `for (;;)` with no local
// that lives on from the pass before; so the entry of a scene, and the start of a play-loop pass
// (its playerFrame, before the frame is counted), are safe points.
//
// What is copied: GameState, the fourteen image buffers, the framebuffer (four pixels a byte)
// with the text cursor and colour, the speaker (queue, tune state, the timeline's unsettled
// tail), the type-ahead buffer, game time, the random source, the scene and the frame count.
// Image buffers that did not change since the previous copy are shared with it, so a copy a
// second costs about 20 KB.
struct GameImage {
  using Words = std::vector<uint16_t>;
  static constexpr std::size_t kImageBuffers = 14;
  static constexpr std::size_t kPackedPixels = pc::Screen::kWidth * pc::Screen::kHeight / 4;

  // Where the copy resumes: the scene routine entered, with this frame count, after this many
  // checkpoints of the run (the next one is checkpoints + 1).
  Scene scene = Scene::StartUp;
  int64_t frame = 0;
  uint64_t checkpoints = 0;
  int64_t time_ns = 0;

  GameState state;
  std::array<std::shared_ptr<const Words>, kImageBuffers> buffers;
  std::array<uint8_t, kPackedPixels> pixels{};
  bool screenOpen = false;
  int textRow = 1;
  int textColumn = 1;
  int textColour = pc::kWhite;
  pc::Speaker::State speaker;
  std::deque<pc::PcKey> keys;
  uint64_t random = 0;
};

// Copies the game now, to resume in `scene` with `frame` after `checkpoints` checkpoints.
// Image buffers equal to those of `previous` (if any) are shared with it.
std::shared_ptr<const GameImage> captureImage(const Game& game, Scene scene, int64_t frame,
                                              uint64_t checkpoints, const GameImage* previous);

// Puts a copy back into the game and its PC. The speaker's timeline must still hold the copy's
// settled segments (Speaker::restoreState).
void applyImage(const GameImage& image, Game& game);

// A framebuffer four pixels a byte (the leftmost in the high bits), and back.
void packPixels(const pc::Screen::Pixels& pixels,
                std::array<uint8_t, GameImage::kPackedPixels>& packed);
void unpackPixels(const std::array<uint8_t, GameImage::kPackedPixels>& packed,
                  pc::Screen::Pixels& pixels);
void unpackPixels(const GameImage& image, pc::Screen::Pixels& pixels);
// The same as colour indices 0-3 row by row, as a slot's thumbnail takes them.
std::vector<uint8_t> unpackedPicture(const std::array<uint8_t, GameImage::kPackedPixels>& packed);

// The copy every run starts from: a fresh game on a fresh PC, before its first scene.
std::shared_ptr<const GameImage> startImage();

}  // namespace vexar::session
