/*
 * Copies a running game into an image and puts an image back into a game. captureImage and
 * applyImage mirror each other, so a part of the game added to one has to be added to the other.
 * Both walk the picture buffers through imageBuffers, which makes index i the same buffer on
 * either side. The screen is held packed, four pixels to a byte.
 */
#include "port/session/game_image.h"

namespace vexar::session {

namespace {

using Pixels = pc::Screen::Pixels;

// The fourteen buffers in the order of Images; an added buffer must be added here.
static_assert(sizeof(Images) == GameImage::kImageBuffers * sizeof(pc::ImageBuffer),
              "Images gained or lost a buffer: list it in imageBuffers()");

// A template so that a const Images gives pointers to const for capturing and a mutable one gives
// writable pointers for restoring.
template <typename ImagesT>
auto imageBuffers(ImagesT& images) {
  return std::array{&images.logoImage,     &images.logoMagentaImage,    &images.logoCyanImage,
                    &images.promptImage,   &images.heroRightImage,      &images.heroLeftImage,
                    &images.bugImage,      &images.diskImage,           &images.heroBackground,
                    &images.bugBackground, &images.secondBugBackground, &images.heroSnapshot,
                    &images.flashBackup,   &images.pixelScratch};
}

}  // namespace

std::shared_ptr<const GameImage> captureImage(const Game& game, Scene scene, int64_t frame,
                                              uint64_t checkpoints, const GameImage* previous) {
  auto image = std::make_shared<GameImage>();
  const pc::Pc& pc = game.pc;
  image->scene = scene;
  image->frame = frame;
  image->checkpoints = checkpoints;
  image->time_ns = pc.clock.now_ns();
  image->state = game.state;

  const auto buffers = imageBuffers(game.images);
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    const GameImage::Words& words = buffers[i]->words();
    // Compares contents, not addresses. An unchanged buffer shares the previous image's words, so
    // a row of images costs memory only for what changed; the words are const, so sharing them
    // cannot alter an older image.
    if (previous != nullptr && *previous->buffers[i] == words) {
      image->buffers[i] = previous->buffers[i];
    } else {
      image->buffers[i] = std::make_shared<const GameImage::Words>(words);
    }
  }

  packPixels(pc.screen.pixels(), image->pixels);
  image->screenOpen = pc.screen.isOpen();
  image->textRow = pc.screen.textRow();
  image->textColumn = pc.screen.textColumn();
  image->textColour = pc.screen.textColour();
  image->speaker = pc.speaker.state();
  image->keys = pc.keyboard.waitingKeys();
  image->random = pc.random.state();
  return image;
}

// Needs pixel values from 0 to 3, as a larger one would spill into its neighbours' bits. The first
// pixel takes the top two bits: 1, 2, 3, 0 becomes 0x6C.
void packPixels(const Pixels& pixels, std::array<uint8_t, GameImage::kPackedPixels>& packed) {
  for (std::size_t at = 0; at < GameImage::kPackedPixels; ++at) {
    const uint8_t* four = &pixels[4 * at];
    packed[at] = static_cast<uint8_t>(four[0] << 6 | four[1] << 4 | four[2] << 2 | four[3]);
  }
}

void unpackPixels(const GameImage& image, Pixels& pixels) { unpackPixels(image.pixels, pixels); }

// The image of a newly built game. It holds copies, so it outlives the local machine and game it
// was taken from.
std::shared_ptr<const GameImage> startImage() {
  pc::Pc pc;
  const Game game(pc);
  return captureImage(game, Scene::StartUp, 0, 0, nullptr);
}

// The inverse of packPixels: 0x6C gives 1, 2, 3, 0 again.
void unpackPixels(const std::array<uint8_t, GameImage::kPackedPixels>& packed, Pixels& pixels) {
  for (std::size_t at = 0; at < GameImage::kPackedPixels; ++at) {
    const uint8_t four = packed[at];
    pixels[4 * at] = static_cast<uint8_t>(four >> 6);
    pixels[4 * at + 1] = static_cast<uint8_t>(four >> 4 & 3);
    pixels[4 * at + 2] = static_cast<uint8_t>(four >> 2 & 3);
    pixels[4 * at + 3] = static_cast<uint8_t>(four & 3);
  }
}

std::vector<uint8_t> unpackedPicture(const std::array<uint8_t, GameImage::kPackedPixels>& packed) {
  Pixels pixels{};
  unpackPixels(packed, pixels);
  return {pixels.begin(), pixels.end()};
}

// Overwrites the game in place, so references to it stay valid. The image's checkpoint count is
// not applied here.
void applyImage(const GameImage& image, Game& game) {
  pc::Pc& pc = game.pc;
  game.state = image.state;
  game.scene = image.scene;
  game.frame = image.frame;
  const auto buffers = imageBuffers(game.images);
  // Copies the words instead of sharing them, so what the game draws afterwards leaves the image
  // as it was and it can be restored again.
  for (std::size_t i = 0; i < buffers.size(); ++i) buffers[i]->words() = *image.buffers[i];

  // One unpacking buffer a thread, kept: a restore then allocates nothing for the picture.
  thread_local Pixels pixels{};
  unpackPixels(image, pixels);
  pc.screen.restore(pixels, image.screenOpen, image.textRow, image.textColumn, image.textColour);
  pc.clock.restoreTime(image.time_ns);
  pc.speaker.restoreState(image.speaker);
  pc.keyboard.restoreWaiting(image.keys);
  pc.random.restoreState(image.random);
}

}  // namespace vexar::session
