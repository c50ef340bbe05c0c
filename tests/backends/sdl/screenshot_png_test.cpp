/*
 * Saves screens of palette indexes as PNG files and checks what ends up on disk: the decoded
 * colours, the file names, the folder's contents and the reason given on failure. The fixture
 * gives every test a new temporary folder, so names taken in one test can't shift the numbering in
 * another. An empty reason means success, and the tests assert it before they dereference a
 * result.
 */
#include "backends/sdl/screenshot_png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tests/kit/png_rgb.h"
#include "tests/kit/temp_folder.h"

namespace vexar::pc {
namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for each test.
class ScreenshotTest : public ::testing::Test {
 protected:
  vexar::testing::TempFolder temp_;
  // Must stay below temp_: members are initialised in the order they are declared, and this one
  // reads temp_.
  const fs::path folder_ = temp_.path();
};

TEST_F(ScreenshotTest, WritesTheScreenInTheColoursItIsShownIn) {
  Screen::Pixels pixels{};
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      // Bands 7 pixels wide and 3 high use all four indexes, and the unequal steps show up swapped
      // axes or a shifted row: x 7, y 0 gives 1, while x 14, y 3 gives 3.
      pixels[static_cast<std::size_t>(y * Screen::kWidth + x)] =
          static_cast<uint8_t>((x / 7 + y / 3) % 4);
    }
  }
  for (const port::PaletteRgb& palette : {kPaletteRgb, *port::findPalette("cga0-bright")}) {
    const Result<fs::path> shot = saveScreenshot(pixels, folder_, std::time(nullptr), palette);
    ASSERT_EQ(shot.reason(), "");
    const vexar::testing::RgbPicture png = vexar::testing::readPngRgb(*shot);
    ASSERT_EQ(png.width, 320u);
    ASSERT_EQ(png.height, 200u);
    ASSERT_EQ(png.rgb.size(), 320u * 200u * 3u);
    const std::vector<uint32_t> got = png.pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      ASSERT_EQ(got[i], palette[pixels[i]]) << "pixel " << i % 320 << "," << i / 320;
    }
  }
}

TEST_F(ScreenshotTest, NamesByTheLocalTimeAndNeverOverwrites) {
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so 11 is December.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 22;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  EXPECT_EQ(screenshotFileName(when, 1), "vexar-20261222-030405.png");
  EXPECT_EQ(screenshotFileName(when, 2), "vexar-20261222-030405-2.png");

  // A file of the first name that is not a screenshot stays as it was.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the first save looks for a free name.
  std::ofstream(folder_ / screenshotFileName(local, 1)) << "the player's own";
  const Screen::Pixels pixels{};
  // Both saves get the same now that local was made from, so the expected names hold even if the
  // clock ticks on meanwhile.
  const Result<fs::path> second = saveScreenshot(pixels, folder_, now);
  const Result<fs::path> third = saveScreenshot(pixels, folder_, now);
  ASSERT_EQ(second.reason(), "");
  ASSERT_EQ(third.reason(), "");
  EXPECT_EQ(second->filename(), screenshotFileName(local, 2));
  EXPECT_EQ(third->filename(), screenshotFileName(local, 3));
  std::ifstream kept(folder_ / screenshotFileName(local, 1));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the player's own");
}

TEST_F(ScreenshotTest, MakesAMissingFolderAndLeavesOnlyThePicture) {
  const fs::path missing = folder_ / "Pictures" / "VEXAR";
  const Result<fs::path> result = saveScreenshot(Screen::Pixels{}, missing, std::time(nullptr));
  ASSERT_EQ(result.reason(), "");
  EXPECT_EQ(result->parent_path(), missing);
  // The picture was written under a hidden name and then given its own: nothing else is left.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(missing)) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<fs::path>{*result});
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeIsOneLineWithTheReason) {
  // A file where a folder of the path should be.
  std::ofstream(folder_ / "taken") << "not a folder";
  // A regular file can't hold a subfolder, so making this path fails.
  const fs::path blocked = folder_ / "taken" / "VEXAR";
  const Result<fs::path> result = saveScreenshot(Screen::Pixels{}, blocked, std::time(nullptr));
  EXPECT_EQ(result.reason(), blocked.string() + ": Not a directory");
  EXPECT_EQ(result.reason().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vexar::pc
