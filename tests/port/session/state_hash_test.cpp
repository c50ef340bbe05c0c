// The state hash of capsules: FNV-1a 64 exactly, over every field, the frame and the picture.
#include "port/session/state_hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/pc/pc.h"

namespace vexar::session {
namespace {

// Feeds the text in byte by byte. The view carries its length, so NUL bytes are hashed too, and
// the cast gives a char above 0x7F its byte value where char is signed.
uint64_t fnv(std::string_view text) {
  Fnv1a64 hash;
  for (const char c : text) hash.addByte(static_cast<uint8_t>(c));
  return hash.value();
}

TEST(StateHash, IsFnv1a64) {
  // The published test vectors of FNV-1a 64.
  EXPECT_EQ(fnv(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(fnv("foobar"), 0x85944171f73967e8ULL);
  // Numbers go in least significant byte first.
  Fnv1a64 number;
  number.addInt64(0x0102);
  // 0x0102 must hash as the bytes 02 01 and six zeros. The length 8 is needed, since a string made
  // from the literal alone would end at the first NUL, after two bytes.
  EXPECT_EQ(number.value(), fnv(std::string("\x02\x01\0\0\0\0\0\0", 8)));
}

TEST(StateHash, OfAFreshGameIsFixedForEveryMachineAndBuild) {
  pc::Pc pc;
  const Game game(pc);
  EXPECT_EQ(hashText(stateHash(game)), "c5bc357d5ce1f2e5");
}

TEST(StateHash, EveryFieldTheFrameAndEveryPixelCount) {
  pc::Pc pc;
  const Game game(pc);
  const pc::Screen::Pixels& black = pc.screen.pixels();
  const GameState fresh;
  std::set<uint64_t> hashes = {stateHash(fresh, 0, black)};

  // Each field changed alone (through a copy of the record) gives a hash of its own.
  std::vector<std::function<void(GameState&)>> changes = {
      [](GameState& s) { s.soundEffectsOn = 1; },
      [](GameState& s) { s.score = 1; },
      [](GameState& s) { s.score = 256; },
      [](GameState& s) { s.sector = Sector::Two; },
      [](GameState& s) { s.heroX = -1; },
      [](GameState& s) { s.lastKey = "p"; },
      [](GameState& s) { s.lastKey = std::string("\0H", 2); },
      [](GameState& s) { s.fallPending = 1; }};
  for (const auto& change : changes) {
    GameState changed;
    change(changed);
    EXPECT_TRUE(hashes.insert(stateHash(changed, 0, black)).second);
  }
  EXPECT_TRUE(hashes.insert(stateHash(fresh, 1, black)).second);
  pc::Screen::Pixels pixels = black;
  pixels.back() = 1;
  EXPECT_TRUE(hashes.insert(stateHash(fresh, 0, pixels)).second);
  pixels.back() = 0;
  pixels.front() = 3;
  EXPECT_TRUE(hashes.insert(stateHash(fresh, 0, pixels)).second);
}

TEST(StateHash, AskedAgainAndAgainItFollowsEveryChangeOfThePictureTheFieldsAndTheFrame) {
  pc::Pc pc;
  Game game(pc);
  StateHasher hasher;
  const std::vector<std::function<void()>> changes = {
      [] {},                                          // nothing: the same hash
      [&] { pc.screen.plotPoint(319, 199, 2); },       // the picture
      [&] { game.state.heroX = 12; },                 // a field
      [&] { ++game.frame; },                          // the frame
      [&] { pc.screen.plotPoint(0, 0, 1); game.state.heroX = 13; },
      [&] { pc.screen.plotPoint(0, 0, 0); },           // back as it was before
      [&] { pc.screen.drawLine(0, 5, 319, 150, 3); },   // many rows at once
      [&] { pc.screen.floodFill(0, 199, 1, 3); },       // most of the picture
      [&] { pc.screen.drawLine(0, 5, 319, 150, 3); },   // drawn again as it was: nothing new
      [&] { game.state.lastKey = "p"; },                // the text field
      [&] {  // a byte over 3, as no drawing makes it, and a field with it
        pc::Screen::Pixels odd = pc.screen.pixels();
        odd[64'000 - 321] = 7;
        pc.screen.restore(odd, true, 1, 1, 3);
        ++game.frame;
      },
      [&] { pc.screen.clearScreen(); },                 // and gone again
  };
  for (const auto& change : changes) {
    change();
    EXPECT_EQ(hasher.hash(game), stateHash(game));
    EXPECT_EQ(hasher.hash(game), stateHash(game));  // asked twice, from what it kept
  }
  // Another game under the same hasher is hashed afresh.
  pc::Pc other;
  const Game fresh(other);
  EXPECT_EQ(hasher.hash(fresh), stateHash(fresh));
}

TEST(StateHash, TextIsSixteenHexDigits) {
  EXPECT_EQ(hashText(0), "0000000000000000");
  EXPECT_EQ(hashText(0xcbf29ce484222325ULL), "cbf29ce484222325");
  EXPECT_EQ(parseHashText("CBF29CE484222325"), 0xcbf29ce484222325ULL);
  EXPECT_EQ(parseHashText("0000000000000001"), 1u);
  // The last two have the right length, 16 characters, but start with a space and a sign, which
  // number parsers such as strtoull accept.
  for (const std::string_view bad : {"", "cbf29ce48422232", "cbf29ce4842223250", "cbf29ce48422232g",
                                     " bf29ce484222325", "-bf29ce484222325"}) {
    EXPECT_FALSE(parseHashText(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace vexar::session
