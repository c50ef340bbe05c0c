#pragma once

// A game on a headless machine for the sector-3 tests, with the built-in pictures drawn from
// their documented shapes, and a few helpers to read the screen and the speaker.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/pc/machine.h"
#include "game/sector3/sector3.h"
#include "game/whole_game.h"

namespace vexar::testing {

// Rows of ". c m #" (black, cyan, magenta, white).
using Picture = std::vector<std::string>;

inline const Picture kHeroRight = {"...cc...", ".cccccc.", ".ccc..c.", "cccc..cc", "ccc.cccc",
                                   ".ccc....", ".cccccc.", "...cc...", "###..###"};
inline const Picture kHeroLeft = {"...cc...", ".cccccc.", ".c..cccc", "cc..cccc", "cccc.ccc",
                                  "....ccc.", ".cccccc.", "...cc...", "###..###"};
inline const Picture kBug = {".mm..mm..", "..m..m...", ".mmmmmm..", "m..mm..m.", "m.#mm#.m.",
                             "mmmmmmmm.", "mm....mm.", "m.mmmm.m.", ".mmmmmm.."};
inline const Picture kDisk = {"mmmmmmm", "m..mmmm", "mmmmmm.", "mmm.mmm",
                              "mm...mm", "mmmmmmm", "mmm.mmm", "mmmmmmm"};

inline int colourOf(char c) { return static_cast<int>(std::string(".cm#").find(c)); }

inline void draw(platform::Screen& screen, int x, int y, const Picture& rows) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      screen.plotPoint(x + static_cast<int>(column), y + static_cast<int>(row),
                       colourOf(rows[row][column]));
    }
  }
}

inline Picture picture(const platform::Screen& screen, int x, int y, int width, int height) {
  Picture rows;
  for (int row = 0; row < height; ++row) {
    std::string line;
    for (int column = 0; column < width; ++column)
      line += ".cm#"[screen.pixel(x + column, y + row)];
    rows.push_back(line);
  }
  return rows;
}

inline Picture picture(const platform::ImageBuffer& image) {
  Picture rows;
  for (int row = 0; row < image.height(); ++row) {
    std::string line;
    for (int column = 0; column < image.width(); ++column) line += ".cm#"[image.pixel(column, row)];
    rows.push_back(line);
  }
  return rows;
}

// How many pixels of a colour lie in a rectangle.
inline int countColour(const platform::Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += screen.pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

// Calls `action` at every platform checkpoint: tests use it to press keys at given frames or to
// watch the game while a routine runs.
class Watcher : public platform::ClockListener {
 public:
  explicit Watcher(std::function<void()> action) : action_(std::move(action)) {}
  void onCheckpoint() override { action_(); }

 private:
  std::function<void()> action_;
};

struct Sector3Test : ::testing::Test {
  platform::Machine machine;
  Game game{machine};
  GameState& state = game.state;
  platform::Screen& screen = machine.screen;

  Sector3Test() {
    game.modules = gameModules();
    screen.openScreen();
    buildImages();
    screen.clearScreen();
    state.soundEffectsOn = 0;
    state.gameSpeed = 1;
    state.lives = 2;
  }
  ~Sector3Test() override { machine.clock.setListener(nullptr); }

  void buildImages() {
    auto& images = game.images;
    const auto capture = [&](const Picture& rows, platform::ImageBuffer& buffer) {
      draw(screen, 0, 0, rows);
      screen.captureBlock(0, 0, static_cast<int>(rows[0].size()) - 1,
                          static_cast<int>(rows.size()) - 1, buffer);
    };
    capture(kHeroRight, images.heroRightImage);
    capture(kHeroLeft, images.heroLeftImage);
    capture(kBug, images.bugImage);
    capture(kDisk, images.diskImage);
    // The "A>" prompt: a white mark on magenta, 16 x 8.
    capture(Picture(8, "mm#mmmmmmm#mmmmm"), images.promptImage);
    // The three title variants: a frame of their colour, 161 x 21, last row black.
    for (const auto& [colour, buffer] :
         {std::pair{'#', &images.logoImage}, std::pair{'m', &images.logoMagentaImage},
          std::pair{'c', &images.logoCyanImage}}) {
      Picture logo(21, std::string(161, '.'));
      for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 161; ++column) {
          if (row == 0 || row == 19 || column == 0 || column == 160) {
            logo[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = colour;
          }
        }
      }
      capture(logo, *buffer);
    }
  }

  // Presses `keys[n]` when frame n begins (before its key is read).
  void pressAtFrames(std::map<int64_t, std::string> keys) {
    watcher_ = std::make_unique<Watcher>([this, keys = std::move(keys)]() mutable {
      const auto due = keys.find(game.frame);
      if (due == keys.end()) return;
      machine.keyboard.press(due->second);
      keys.erase(due);
    });
    machine.clock.setListener(watcher_.get());
  }

  void watch(std::function<void()> action) {
    watcher_ = std::make_unique<Watcher>(std::move(action));
    machine.clock.setListener(watcher_.get());
  }

  // The frequencies of the tones sounded so far, in order.
  std::vector<double> toneFrequencies() const {
    std::vector<double> frequencies;
    for (const auto& segment : machine.speaker.timeline()) {
      frequencies.push_back(segment.frequency_hz);
    }
    return frequencies;
  }

 private:
  std::unique_ptr<Watcher> watcher_;
};

}  // namespace vexar::testing
