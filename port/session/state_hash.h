#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/flow/game.h"
#include "game/pc/screen.h"

namespace vexar::session {

// FNV-1a with 64 bits: for each byte, xor it in, then multiply by the prime.
class Fnv1a64 {
 public:
  static constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325ULL;
  static constexpr uint64_t kPrime = 0x100000001b3ULL;

  // A hash begun with `value`: what value() gave after the bytes before.
  explicit Fnv1a64(uint64_t value = kOffsetBasis) : value_(value) {}

  void addBytes(std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) addByte(byte);
  }
  void addByte(uint8_t byte) { value_ = (value_ ^ byte) * kPrime; }
  // Eight bytes, least significant first, whatever the machine's byte order.
  void addInt64(int64_t number) {
    const auto bits = static_cast<uint64_t>(number);
    for (int shift = 0; shift < 64; shift += 8) addByte(static_cast<uint8_t>(bits >> shift));
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = kOffsetBasis;
};

// The state hash of capsules and scripts: FNV-1a 64 over, in this order,
//   - every GameState field in the record's order (game/flow/state_fields.h): a number as eight
//     bytes least significant first; lastKey as its length so, then its bytes;
//   - `frame`, as eight bytes likewise;
//   - the 320 x 200 framebuffer, one byte (0-3) a pixel, row by row from the top.
// It depends on nothing of the machine or the build, so a capsule verifies anywhere.
uint64_t stateHash(const GameState& state, int64_t frame, const pc::Screen::Pixels& pixels);
uint64_t stateHash(const Game& game);

// The state hash of one game asked for again and again (a script's `until hash = ...`, looked
// at every checkpoint): gives what stateHash(game) gives, at the cost of what changed since it was
// last asked.
//
// FNV-1a cannot be resumed in the middle, but over bytes 0-3 it is nearly affine: xoring such a
// byte into the state changes only the state's two low bits, by an amount those two bits decide.
// So a stretch of n pixels takes any state v to v * prime^n + added[v & 3], four numbers that
// depend on the pixels alone, and two stretches in a row make one. The hasher keeps these for
// every 32 pixels and for every pair of stretches up to the whole picture (a tree); a drawing
// costs only the rows the screen says it reached (Screen::rowVersion), the 32 pixels that changed
// and the stretches above them; a changed field costs only the fields. A picture with a byte
// over 3 (never drawn, but a save state could hold one) is hashed whole.
class StateHasher {
 public:
  StateHasher();
  ~StateHasher();
  StateHasher(const StateHasher&) = delete;
  StateHasher& operator=(const StateHasher&) = delete;

  uint64_t hash(const Game& game);

 private:
  struct Picture;

  const pc::Screen* screen_ = nullptr;  // nothing hashed yet
  uint64_t version_ = 0;                // the screen's version when last hashed
  bool hashedFields_ = false;
  GameState state_;                     // the fields and the frame hashed last
  int64_t frame_ = 0;
  uint64_t fields_ = 0;                 // their hash
  std::unique_ptr<Picture> picture_;
};

// A hash as scripts write it: 16 lowercase hex digits.
std::string hashText(uint64_t hash);
// Exactly 16 hex digits, either case; nothing otherwise.
std::optional<uint64_t> parseHashText(std::string_view text);

}  // namespace vexar::session
