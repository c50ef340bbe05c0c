#include "port/session/state_hash.h"

#include <array>
#include <cstring>
#include <vector>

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

// A stretch of pixels as FNV-1a sees it: from any state v it ends at v * power + added[v & 3]
// (see StateHasher). The empty stretch changes nothing.
struct Stretch {
  uint64_t power = 1;
  std::array<uint64_t, 4> added{};
};

// `first` and then `second`.
Stretch join(const Stretch& first, const Stretch& second) {
  Stretch both;
  both.power = first.power * second.power;
  for (std::size_t low = 0; low < 4; ++low) {
    const uint64_t between = low * first.power + first.added[low];  // the low bits past `first`
    both.added[low] = first.added[low] * second.power + second.added[std::size_t(between & 3)];
  }
  return both;
}

}  // namespace

uint64_t stateHash(const GameState& state, int64_t frame, const pc::Screen::Pixels& pixels) {
  return withPixels(fieldsHash(state, frame), pixels);
}

struct StateHasher::Picture {
  static constexpr std::size_t kBlockBytes = 32;
  static constexpr std::size_t kRowBlocks = pc::Screen::kWidth / kBlockBytes;
  static constexpr std::size_t kBlocks = kRowBlocks * pc::Screen::kHeight;
  static constexpr std::size_t kLeaves = 2048;  // the blocks, then empty stretches
  static_assert(kRowBlocks * kBlockBytes == pc::Screen::kWidth && kBlocks <= kLeaves);

  pc::Screen::Pixels pixels{};  // as hashed last
  // tree[1] is the whole picture, tree[i] is tree[2i] then tree[2i + 1], and tree[kLeaves + b]
  // is block b: the 32 pixels from 32 b on.
  std::array<Stretch, 2 * kLeaves> tree{};
  std::array<bool, kBlocks> wild{};  // the block holds a byte over 3
  std::size_t wildBlocks = 0;
  std::vector<std::size_t> changed;  // tree nodes to work out again, in order

  // Follows the screen from the picture it showed at version `seen`, or from nothing (`whole`).
  void follow(const pc::Screen& screen, uint64_t seen, bool whole);
  void hashBlock(std::size_t block);
};

void StateHasher::Picture::hashBlock(std::size_t block) {
  static constexpr uint64_t kPrime = Fnv1a64::kPrime;
  static constexpr uint64_t kPrime8 = [] {
    uint64_t power = 1;
    for (int i = 0; i < 8; ++i) power *= kPrime;
    return power;
  }();
  const uint8_t* bytes = &pixels[block * kBlockBytes];
  // The four stretches from the states 0-3 side by side; eight black pixels at once.
  std::array<uint64_t, 4> state = {0, 1, 2, 3};
  uint64_t power = 1;
  uint64_t over3 = 0;
  for (std::size_t at = 0; at < kBlockBytes; at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + at, 8);
    over3 |= word;
    power *= kPrime8;
    if (word == 0) {
      for (uint64_t& lane : state) lane *= kPrime8;
      continue;
    }
    for (std::size_t i = 0; i < 8; ++i) {
      const uint8_t byte = bytes[at + i];
      for (uint64_t& lane : state) lane = (lane ^ byte) * kPrime;
    }
  }
  Stretch& leaf = tree[kLeaves + block];
  leaf.power = power;
  for (std::size_t low = 0; low < 4; ++low) leaf.added[low] = state[low] - low * power;
  const bool isWild = (over3 & ~0x0303030303030303ULL) != 0;
  if (isWild != wild[block]) {
    wild[block] = isWild;
    wildBlocks = isWild ? wildBlocks + 1 : wildBlocks - 1;
  }
}

void StateHasher::Picture::follow(const pc::Screen& screen, uint64_t seen, bool whole) {
  const pc::Screen::Pixels& now = screen.pixels();
  changed.clear();
  // Seen just before the last drawing call: only the rows it reached.
  const bool lastCallOnly = !whole && screen.version() == seen + 1;
  const int top = lastCallOnly ? screen.lastTop() : 0;
  const int bottom = lastCallOnly ? screen.lastBottom() : pc::Screen::kHeight - 1;
  for (int row = top; row <= bottom; ++row) {
    if (!whole && screen.rowVersion(row) <= seen) continue;
    // Most rows a drawing reached are as they were (drawn again alike, or outside its shape).
    const std::size_t rowAt = std::size_t(row) * pc::Screen::kWidth;
    if (!whole && std::memcmp(&now[rowAt], &pixels[rowAt], pc::Screen::kWidth) == 0) continue;
    for (std::size_t block = std::size_t(row) * kRowBlocks;
         block < std::size_t(row + 1) * kRowBlocks; ++block) {
      const std::size_t at = block * kBlockBytes;
      if (!whole && std::memcmp(&now[at], &pixels[at], kBlockBytes) == 0) continue;
      std::memcpy(&pixels[at], &now[at], kBlockBytes);
      hashBlock(block);
      changed.push_back(kLeaves + block);
    }
  }
  // Up the tree, a level at a time; the nodes stay in order, so a parent's two children meet.
  while (!changed.empty() && changed.front() > 1) {
    std::size_t parents = 0;
    for (const std::size_t node : changed) {
      if (parents == 0 || changed[parents - 1] != node / 2) changed[parents++] = node / 2;
    }
    changed.resize(parents);
    for (const std::size_t node : changed) tree[node] = join(tree[2 * node], tree[2 * node + 1]);
  }
}

StateHasher::StateHasher() : picture_(std::make_unique<Picture>()) {}

StateHasher::~StateHasher() = default;

uint64_t StateHasher::hash(const Game& game) {
  const pc::Screen& screen = game.pc.screen;
  if (!hashedFields_ || game.frame != frame_ || !(game.state == state_)) {
    hashedFields_ = true;
    state_ = game.state;
    frame_ = game.frame;
    fields_ = fieldsHash(state_, frame_);
  }
  // Another screen, or one whose versions went back, is followed from nothing.
  const bool whole = screen_ != &screen || screen.version() < version_;
  if (whole || screen.version() != version_) {
    picture_->follow(screen, version_, whole);
    screen_ = &screen;
    version_ = screen.version();
  }
  if (picture_->wildBlocks > 0) return withPixels(fields_, screen.pixels());
  const Stretch& all = picture_->tree[1];
  return fields_ * all.power + all.added[std::size_t(fields_ & 3)];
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
    // Sixteen digits of four bits fill the 64 exactly, so no bit is shifted out.
    hash = hash << 4 | static_cast<uint64_t>(digit);
  }
  return hash;
}

}  // namespace vexar::session
