/*
 * Turns a CoreState into a block of bytes and back, refusing a block it cannot read. encodeState
 * writes the payload first, through one Writer, and the header last, because the length, the
 * checksum and the tag all depend on the finished payload. decodeState goes the other way: it
 * checks the header and the checksum before a Reader takes the fields, and range-checks values as
 * they come. Both functions must name the same fields in the same order and widths, since nothing
 * in the bytes tells one field from the next.
 */
#include "backends/libretro/state_bytes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

namespace vexar::libretro {

namespace {

constexpr std::array<uint8_t, 8> kMagic = {'V', 'E', 'X', 'A', 'R', 'L', 'R', '1'};
// Magic, payload length, checksum and tag: 8 + 4 + 8 + 8 = 28 bytes, which leaves 524260 of the
// 524288 for the payload.
constexpr std::size_t kHeader = kMagic.size() + 4 + 8 + 8;
// decodeState accepts scenes below this one only, so a state standing at Exit itself is refused.
constexpr int kLastScene = static_cast<int>(Scene::Exit);
// Longer than anyone plays at a stretch: a larger time is no state of ours.
constexpr int64_t kLongestPlay_ns = 100LL * 3600 * 1'000'000'000;
constexpr uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;
// More keys than a keyboard holds down at once.
constexpr std::size_t kMostHeld = 32;

// Passing an earlier result as `hash` continues that hash, as if the two runs of bytes were one.
uint64_t fnv(std::span<const uint8_t> bytes, uint64_t hash = kFnvOffset) {
  for (const uint8_t byte : bytes) {
    hash ^= byte;
    hash *= kFnvPrime;
  }
  return hash;
}

// A secret of this process: states made here carry a tag that only this process computes.
uint64_t processTag(std::span<const uint8_t> payload) {
  // Drawn once, on the first call, and kept until the process ends, so encoding and decoding
  // within one run agree on the tag.
  static const std::array<uint8_t, 16> secret = [] {
    std::random_device device;
    std::array<uint8_t, 16> bytes{};
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(device());
    return bytes;
  }();
  return fnv(payload, fnv(secret));
}

// Appends to a fixed span. A write that does not fit is left out whole and sets full_, which stays
// set, so the caller may write everything and ask once at the end.
class Writer {
 public:
  explicit Writer(std::span<uint8_t> out) : out_(out) {}
  void bytes(const void* data, std::size_t size) {
    if (at_ + size > out_.size()) {
      full_ = true;
      return;
    }
    std::memcpy(out_.data() + at_, data, size);
    at_ += size;
  }
  template <typename T>
  void number(T value) {
    uint8_t little[sizeof(T)];
    // A negative value is sign-extended here and its low bytes kept: int16_t -2 becomes FE FF,
    // which the Reader's cast turns back into -2.
    auto word = static_cast<uint64_t>(value);
    for (uint8_t& byte : little) {
      byte = static_cast<uint8_t>(word & 0xFF);
      word >>= 8;
    }
    bytes(little, sizeof little);
  }
  // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02. The
  // do-while gives zero its one byte.
  void varint(uint64_t value) {
    do {
      auto byte = static_cast<uint8_t>(value & 0x7F);
      value >>= 7;
      if (value != 0) byte |= 0x80;
      bytes(&byte, 1);
    } while (value != 0);
  }
  void text(const std::string& text) {
    number(static_cast<uint8_t>(text.size()));
    bytes(text.data(), text.size());
  }
  std::size_t at() const { return at_; }
  bool full() const { return full_; }

 private:
  std::span<uint8_t> out_;
  std::size_t at_ = 0;
  bool full_ = false;
};

// Thrown by Reader when the bytes run out or a varint does not end; decodeState catches it and
// returns a Failure.
struct Short {};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  const uint8_t* bytes(std::size_t size) {
    // Checked before at_ moves, so at_ never passes the end.
    if (at_ + size > in_.size()) throw Short{};
    const uint8_t* at = in_.data() + at_;
    at_ += size;
    return at;
  }
  template <typename T>
  T number() {
    const uint8_t* little = bytes(sizeof(T));
    uint64_t word = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) word = word << 8 | little[i];
    return static_cast<T>(word);
  }
  uint64_t varint() {
    uint64_t value = 0;
    // Ten bytes at most, with shifts from 0 to 63; a tenth byte that still asks for more ends in
    // Short.
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t byte = *bytes(1);
      value |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    throw Short{};
  }
  std::string text() {
    const auto size = number<uint8_t>();
    const uint8_t* at = bytes(size);
    return std::string(reinterpret_cast<const char*>(at), size);
  }
  bool done() const { return at_ == in_.size(); }

 private:
  std::span<const uint8_t> in_;
  std::size_t at_ = 0;
};

}  // namespace

Result<void> encodeState(const CoreState& state, std::span<uint8_t> out) {
  if (out.size() < kStateSize) return Failure{"the frontend's buffer is smaller than a state"};
  // Clears what the buffer held before, the header too. If the keys do not fit, the magic is never
  // written, and decodeState refuses the block.
  std::fill(out.begin(), out.end(), uint8_t{0});
  Writer payload(out.subspan(kHeader, kStateSize - kHeader));
  payload.number(state.checkpoint);
  payload.number(state.time_ns);
  payload.number(state.frame);
  payload.number(static_cast<int32_t>(state.scene));
  payload.number(state.hash);
  payload.number(state.samples);
  payload.number(static_cast<uint8_t>(state.repeating ? 1 : 0));
  if (state.repeating) {
    payload.number(static_cast<int32_t>(state.repeating->physical.id));
    payload.text(state.repeating->key.text());
    payload.number(state.repeating->down_ns);
    payload.number(state.repeating->repeatsDone);
  }
  payload.number(state.padButtons);
  payload.number(state.stickX);
  payload.number(state.stickY);
  // The count and the loop below share the same limit; keys past the first 32 are dropped, not
  // refused.
  payload.number(static_cast<uint8_t>(std::min<std::size_t>(state.keysHeld.size(), kMostHeld)));
  for (std::size_t i = 0; i < state.keysHeld.size() && i < kMostHeld; ++i) {
    payload.number(static_cast<int32_t>(state.keysHeld[i]));
  }
  payload.number(static_cast<uint32_t>(state.keys.size()));
  uint64_t checkpoint = 0;
  int64_t time_ns = 0;
  for (const session::LoggedKey& key : state.keys) {
    // Keys are stored as steps from the key before, which keeps the varints short. It needs them
    // in rising order, as a step back would wrap to a huge number.
    payload.varint(key.checkpoint - checkpoint);
    payload.varint(static_cast<uint64_t>(key.time_ns - time_ns));
    payload.text(key.key.text());
    checkpoint = key.checkpoint;
    time_ns = key.time_ns;
  }
  if (payload.full()) {
    return Failure{"the run has more keys (" + std::to_string(state.keys.size()) +
                   ") than a state holds"};
  }
  const std::span<const uint8_t> written(out.data() + kHeader, payload.at());
  Writer header(out.subspan(0, kHeader));
  header.bytes(kMagic.data(), kMagic.size());
  header.number(static_cast<uint32_t>(payload.at()));
  header.number(fnv(written));
  header.number(processTag(written));
  return {};
}

Result<DecodedState> decodeState(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeader) return Failure{"cut short: shorter than its header"};
  if (std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
    return Failure{"not a state of this core (or of another version of it)"};
  }
  Reader header(bytes.subspan(kMagic.size(), kHeader - kMagic.size()));
  const auto size = header.number<uint32_t>();
  const auto sum = header.number<uint64_t>();
  const auto tag = header.number<uint64_t>();
  // The subtraction cannot wrap, as a block shorter than the header has already been refused.
  if (size > bytes.size() - kHeader) return Failure{"cut short"};
  const std::span<const uint8_t> payload = bytes.subspan(kHeader, size);
  if (fnv(payload) != sum) return Failure{"damaged: its checksum does not match"};

  DecodedState decoded;
  // A different tag is no failure: the state still decodes, with madeHere false for the caller to
  // judge.
  decoded.madeHere = processTag(payload) == tag;
  CoreState& state = decoded.state;
  Reader in(payload);
  try {
    state.checkpoint = in.number<uint64_t>();
    state.time_ns = in.number<int64_t>();
    state.frame = in.number<int64_t>();
    const auto scene = in.number<int32_t>();
    state.hash = in.number<uint64_t>();
    state.samples = in.number<int64_t>();
    // The sample limit works out at 18,000,000,000, one for every 20,000 ns of the longest play.
    // The time must be known to be non-negative before the key checks below subtract from it.
    if (state.time_ns < 0 || state.time_ns > kLongestPlay_ns || state.frame < 0 || scene < 0 ||
        scene >= kLastScene || state.samples < 0 || state.samples > kLongestPlay_ns / 20'000) {
      return Failure{"out of range: its time, frame or scene"};
    }
    state.scene = static_cast<Scene>(scene);
    if (in.number<uint8_t>() != 0) {
      const port::PhysicalKey physical{in.number<int32_t>()};
      const std::optional<pc::PcKey> key = pc::PcKey::fromText(in.text());
      const auto down_ns = in.number<int64_t>();
      const auto repeatsDone = in.number<int64_t>();
      if (!key || down_ns < 0 || down_ns > state.time_ns || repeatsDone < 0) {
        return Failure{"out of range: the key held"};
      }
      state.repeating = port::Typematic::Held{physical, *key, down_ns, repeatsDone};
    }
    state.padButtons = in.number<uint32_t>();
    state.stickX = in.number<int16_t>();
    state.stickY = in.number<int16_t>();
    const auto held = in.number<uint8_t>();
    if (held > kMostHeld) return Failure{"out of range: the keys held"};
    for (uint8_t i = 0; i < held; ++i) state.keysHeld.push_back(in.number<int32_t>());
    const auto count = in.number<uint32_t>();
    // A key takes at least three bytes, two varints and a text length, so a count above the
    // payload's size cannot be true. Checking it first bounds the reserve.
    if (count > size) return Failure{"out of range: its number of keys"};
    state.keys.reserve(count);
    uint64_t checkpoint = 0;
    int64_t time_ns = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t checkpointStep = in.varint();
      const uint64_t timeStep = in.varint();
      // Each step is compared with the distance left, not added first, so a huge step cannot
      // overflow. With the state at checkpoint 10 and the last key at 7, a step of 3 passes and 4
      // is refused.
      if (checkpointStep > state.checkpoint - checkpoint ||
          timeStep > static_cast<uint64_t>(state.time_ns - time_ns)) {
        return Failure{"a key out of order"};
      }
      checkpoint += checkpointStep;
      time_ns += static_cast<int64_t>(timeStep);
      const std::optional<pc::PcKey> key = pc::PcKey::fromText(in.text());
      if (!key) return Failure{"a key that is none of the PC's"};
      state.keys.push_back(session::LoggedKey{checkpoint, time_ns, *key});
    }
    // The payload must be used up exactly; the zeros after it lie outside this span.
    if (!in.done()) return Failure{"damaged: bytes after its last key"};
  } catch (const Short&) {
    return Failure{"cut short"};
  }
  return decoded;
}

}  // namespace vexar::libretro
