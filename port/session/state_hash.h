#pragma once

#include <array>
#include <cstdint>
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
// at every checkpoint): gives what stateHash(game) gives, but hashes the framebuffer (64,000
// bytes, the hash's cost) only from its first row that changed since it was last asked, and not
// at all while the screen's version stands. It keeps the picture it hashed and the hash's state
// at the start of each row.
class StateHasher {
 public:
  uint64_t hash(const Game& game);

 private:
  static constexpr int kRows = pc::Screen::kHeight;
  static constexpr int kRowBytes = pc::Screen::kWidth;

  const pc::Screen* screen_ = nullptr;  // nothing hashed yet
  uint64_t version_ = 0;
  uint64_t fields_ = 0;  // the hash of the fields and the frame, before the pixels
  uint64_t hash_ = 0;
  pc::Screen::Pixels pixels_{};
  std::array<uint64_t, kRows> rowStart_{};  // the hash's state before each row
};

// A hash as scripts write it: 16 lowercase hex digits.
std::string hashText(uint64_t hash);
// Exactly 16 hex digits, either case; nothing otherwise.
std::optional<uint64_t> parseHashText(std::string_view text);

}  // namespace vexar::session
