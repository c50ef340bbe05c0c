#include "port/session/state_hash.h"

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

uint64_t withPixels(uint64_t fields, const pc::Screen::Pixels& pixels) {
  Fnv1a64 hash(fields);
  hash.addBytes(pixels);
  return hash.value();
}

}  // namespace

uint64_t stateHash(const GameState& state, int64_t frame, const pc::Screen::Pixels& pixels) {
  return withPixels(fieldsHash(state, frame), pixels);
}

uint64_t StateHasher::hash(const Game& game) {
  const pc::Screen& screen = game.pc.screen;
  const uint64_t fields = fieldsHash(game.state, game.frame);
  if (screen_ != &screen || version_ != screen.version() || fields_ != fields) {
    screen_ = &screen;
    version_ = screen.version();
    fields_ = fields;
    hash_ = withPixels(fields, screen.pixels());
  }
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
