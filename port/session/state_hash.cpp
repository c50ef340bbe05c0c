#include "port/session/state_hash.h"

#include <cstring>

#include "game/flow/state_fields.h"

namespace vexar::session {

namespace {

// The hash of the fields and the frame: the part before the pixels.
uint64_t fieldsHash(const GameState& state, int64_t frame) {
  Fnv1a64 hash;
  for (const StateField& field : stateFields()) {
    if (field.isText()) {
      const std::string& text = field.text(state);
      hash.addInt64(static_cast<int64_t>(text.size()));
      for (const char c : text) hash.addByte(static_cast<uint8_t>(c));
    } else {
      hash.addInt64(field.number(state));
    }
  }
  hash.addInt64(frame);
  return hash.value();
}

// FNV-1a over `bytes` from the state `value`, as Fnv1a64::addBytes gives it, faster where the
// picture is black: a zero byte only multiplies by the prime, so a run of k of them multiplies by
// the prime's k-th power at once.
uint64_t addPixels(uint64_t value, std::span<const uint8_t> bytes) {
  constexpr std::size_t kLongestRun = pc::Screen::kWidth;
  static const std::array<uint64_t, kLongestRun + 1> powers = [] {
    std::array<uint64_t, kLongestRun + 1> table{};
    table[0] = 1;
    for (std::size_t k = 1; k <= kLongestRun; ++k) table[k] = table[k - 1] * Fnv1a64::kPrime;
    return table;
  }();
  const uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  while (at < size) {
    if (data[at] != 0) {
      value = (value ^ data[at]) * Fnv1a64::kPrime;
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    for (uint64_t word = 0; end + 8 <= size; end += 8) {
      std::memcpy(&word, data + end, 8);
      if (word != 0) break;
    }
    while (end < size && data[end] == 0) ++end;
    for (std::size_t run = end - at; run > 0;) {
      const std::size_t step = run < kLongestRun ? run : kLongestRun;
      value *= powers[step];
      run -= step;
    }
    at = end;
  }
  return value;
}

uint64_t withPixels(uint64_t fields, const pc::Screen::Pixels& pixels) {
  return addPixels(fields, pixels);
}

}  // namespace

uint64_t stateHash(const GameState& state, int64_t frame, const pc::Screen::Pixels& pixels) {
  return withPixels(fieldsHash(state, frame), pixels);
}

uint64_t StateHasher::hash(const Game& game) {
  const pc::Screen& screen = game.pc.screen;
  const uint64_t fields = fieldsHash(game.state, game.frame);
  const bool fresh = screen_ != &screen || fields_ != fields;
  if (!fresh && version_ == screen.version()) return hash_;
  const pc::Screen::Pixels& pixels = screen.pixels();
  // The first row that differs from the picture hashed last; every row when the fields did.
  int first = 0;
  if (!fresh) {
    while (first < kRows &&
           std::memcmp(&pixels[std::size_t(first) * kRowBytes],
                       &pixels_[std::size_t(first) * kRowBytes], kRowBytes) == 0) {
      ++first;
    }
  }
  screen_ = &screen;
  version_ = screen.version();
  fields_ = fields;
  if (first == kRows) return hash_;  // drawn again as it was
  uint64_t state = first == 0 ? fields : rowStart_[std::size_t(first)];
  for (int row = first; row < kRows; ++row) {
    rowStart_[std::size_t(row)] = state;
    const std::size_t at = std::size_t(row) * kRowBytes;
    state = addPixels(state, std::span<const uint8_t>(&pixels[at], kRowBytes));
    std::memcpy(&pixels_[at], &pixels[at], kRowBytes);
  }
  hash_ = state;
  return hash_;
}

uint64_t stateHash(const Game& game) {
  return stateHash(game.state, game.frame, game.pc.screen.pixels());
}

std::string hashText(uint64_t hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[hash & 15];
    hash >>= 4;
  }
  return text;
}

std::optional<uint64_t> parseHashText(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  uint64_t hash = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    hash = hash << 4 | static_cast<uint64_t>(digit);
  }
  return hash;
}

}  // namespace vexar::session
