/*
 * Draws each built-in picture onto the emulated screen, captures it into the game's image buffers
 * and clears the screen again, so a test starts with its sprites in place and a blank display. A
 * test then hooks the machine's clock through pressAtFrames or watch. Both fill the same watcher
 * slot, so the later call replaces the earlier one.
 */
#pragma once

// A game on a headless machine for the sector-3 tests, with the built-in pictures drawn from
// their documented shapes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/pc/pc.h"
#include "game/sector3/sector3.h"
#include "game/whole_game.h"
#include "tests/kit/game_on_pc.h"
#include "tests/kit/pictures.h"

namespace vexar::testing {

inline const Picture kHeroRight = {"...cc...", ".cccccc.", ".ccc..c.", "cccc..cc", "ccc.cccc",
                                   ".ccc....", ".cccccc.", "...cc...", "###..###"};
inline const Picture kHeroLeft = {"...cc...", ".cccccc.", ".c..cccc", "cc..cccc", "cccc.ccc",
                                  "....ccc.", ".cccccc.", "...cc...", "###..###"};
// The ninth column is blank in every row but still belongs to the picture: the capture is 9 pixels
// wide.
inline const Picture kBug = {".mm..mm..", "..m..m...", ".mmmmmm..", "m..mm..m.", "m.#mm#.m.",
                             "mmmmmmmm.", "mm....mm.", "m.mmmm.m.", ".mmmmmm.."};
inline const Picture kDisk = {"mmmmmmm", "m..mmmm", "mmmmmm.", "mmm.mmm",
                              "mm...mm", "mmmmmmm", "mmm.mmm", "mmmmmmm"};

struct Sector3Test : ::testing::Test, GameOnPc {
  GameState& state = game.state;

  Sector3Test() {
    buildImages();
    screen.clearScreen();
    state.soundEffectsOn = 0;
    state.gameSpeed = 1;
    state.lives = 2;
  }
  // Members are destroyed before base classes, so watcher_ goes while the clock in GameOnPc still
  // exists. Unhooking first keeps the clock from holding a dangling pointer.
  ~Sector3Test() override { pc.clock.setListener(nullptr); }

  void buildImages() {
    auto& images = game.images;
    const auto capture = [&](const Picture& rows, pc::ImageBuffer& buffer) {
      draw(screen, 0, 0, rows);
      // The corners are inclusive, hence the minus 1: the 8 x 9 hero is captured from (0, 0) to
      // (7, 8). Leftovers of a larger earlier picture lie outside the rectangle.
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
      // The frame closes at row 19, so row 20 stays black.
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
  void pressAtFrames(std::map<int64_t, pc::PcKey> keys) {
    watcher_ = std::make_unique<Watcher>([this, keys = std::move(keys)]() mutable {
      const auto due = keys.find(game.frame);
      if (due == keys.end()) return;
      pc.keyboard.press(due->second);
      // Erasing the entry makes it a single press, even if the watcher is called again within the
      // same frame.
      keys.erase(due);
    });
    pc.clock.setListener(watcher_.get());
  }

  // Calls `action` whenever the clock notifies its listener. Don't call this from inside `action`:
  // replacing watcher_ would destroy the function that is running.
  void watch(std::function<void()> action) {
    watcher_ = std::make_unique<Watcher>(std::move(action));
    pc.clock.setListener(watcher_.get());
  }

 private:
  std::unique_ptr<Watcher> watcher_;
};

}  // namespace vexar::testing
