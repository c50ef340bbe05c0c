// A game image puts back everything the game owns: after it, the game goes on exactly as it
// went on after the copy was taken.
#include "port/session/game_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "port/session/state_hash.h"

namespace vexar::session {
namespace {

// What the next operations of the game give: a random draw, where a tone lands, the key read,
// the text cursor after a print, and the whole picture and state.
struct Continuation {
  double random = 0;
  int64_t toneStart_ns = 0;
  std::size_t tones = 0;
  std::string key;
  int textRow = 0;
  int textColumn = 0;
  uint64_t hash = 0;
  std::vector<uint16_t> scratch;
  int tempo = 0;

  bool operator==(const Continuation&) const = default;
};

Continuation goOn(Game& game) {
  pc::Pc& pc = game.pc;
  Continuation c;
  c.random = pc.random.randomFraction();
  pc.speaker.playTone(440, 2);
  c.toneStart_ns = pc.speaker.timeline().back().start_ns;
  c.tones = pc.speaker.timeline().size();
  c.key = pc.keyboard.readKey();
  pc.screen.printText("ab", false);
  c.textRow = pc.screen.textRow();
  c.textColumn = pc.screen.textColumn();
  c.hash = stateHash(game);
  c.scratch = game.images.pixelScratch.words();
  c.tempo = pc.speaker.tempo();
  return c;
}

TEST(GameImage, PutsBackEverythingTheGameOwns) {
  pc::Pc pc;
  Game game(pc);
  pc.screen.openScreen();
  pc.screen.drawLine(0, 0, 319, 199, pc::kMagenta);
  pc.screen.setTextColour(pc::kCyan);
  pc.screen.locateText(5, 7);
  pc.screen.captureBlock(0, 0, 10, 3, game.images.pixelScratch);
  pc.speaker.playTune("T200 O3 L8 CDEFGAB");  // leaves tones waiting and a tempo of 200
  pc.speaker.playTone(300, 5);
  pc.random.randomFraction();
  pc.keyboard.press("p");
  pc.keyboard.press(pc::keys::kCursorUp);
  game.state.score = 1234;
  game.state.lastKey = "q";
  game.frame = 77;
  game.scene = Scene::Sector2Loop;

  const auto image = captureImage(game, Scene::Sector2Loop, 76, 500, nullptr);
  const int64_t taken_ns = pc.clock.now_ns();
  const Continuation first = goOn(game);

  // Everything changes: more play, more sound, other keys, another picture.
  pc.speaker.playTune("T90 O5 L2 C");
  pc.screen.clearScreen();
  pc.screen.locateText(20, 1);
  pc.keyboard.press("x");
  game.state = GameState{};
  game.images.pixelScratch.words().assign(game.images.pixelScratch.capacityWords(), 7);
  game.scene = Scene::Menu;

  applyImage(*image, game);
  EXPECT_EQ(pc.clock.now_ns(), taken_ns);
  EXPECT_EQ(game.scene, Scene::Sector2Loop);
  EXPECT_EQ(game.frame, 76) << "the frame the image resumes with";
  game.frame = 77;
  EXPECT_EQ(goOn(game), first);
  EXPECT_EQ(pc.screen.textColour(), pc::kCyan);
}

TEST(GameImage, SharesUnchangedBuffersWithThePreviousImage) {
  pc::Pc pc;
  Game game(pc);
  pc.screen.openScreen();
  const auto first = captureImage(game, Scene::Menu, 0, 0, nullptr);
  pc.screen.plotPoint(1, 1);
  pc.screen.captureBlock(0, 0, 3, 3, game.images.heroBackground);
  const auto second = captureImage(game, Scene::Menu, 0, 1, first.get());
  int shared = 0;
  for (std::size_t i = 0; i < GameImage::kImageBuffers; ++i) {
    shared += first->buffers[i] == second->buffers[i] ? 1 : 0;
  }
  EXPECT_EQ(shared, 13);
  EXPECT_NE(first->buffers[8], second->buffers[8]);  // heroBackground
  EXPECT_EQ(second->buffers[8]->at(0), 4u);          // its width
}

TEST(GameImage, PacksFourPixelsAByte) {
  pc::Pc pc;
  Game game(pc);
  pc.screen.openScreen();
  for (int x = 0; x < 4; ++x) pc.screen.plotPoint(x, 0, x);
  pc.screen.plotPoint(319, 199, pc::kWhite);
  const auto image = captureImage(game, Scene::Menu, 0, 0, nullptr);
  EXPECT_EQ(image->pixels.front(), 0b00'01'10'11);
  EXPECT_EQ(image->pixels.back(), 0b00'00'00'11);
  pc::Screen::Pixels unpacked{};
  unpackPixels(*image, unpacked);
  EXPECT_EQ(unpacked, pc.screen.pixels());
}

}  // namespace
}  // namespace vexar::session
