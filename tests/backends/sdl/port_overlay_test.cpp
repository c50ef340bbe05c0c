#include "backends/sdl/port_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "port/display/palette.h"
#include "port/menu/standard_pages.h"

namespace vexar::pc::sdl {
namespace {

// The window as the menu sees it: what was set, and what was saved.
struct FakeWindow {
  std::vector<port::PictureOptions> pictures;
  bool fullscreen = false;
  bool refuseFullscreen = false;
  std::vector<int> windowScales;
  int windowScale = 3;
  int largestFitting = 10;  // the screen's
  std::optional<port::WindowSize> handMade;
  std::vector<std::pair<int, bool>> volumes;
  std::vector<port::Voice> voices;
  int quits = 0;
  std::vector<std::pair<std::string, std::string>> saved;
  std::optional<std::string> saveAnswer;  // what every save returns

  WindowOptions options() {
    WindowOptions options;
    options.scalingNames = {"sharp", "integer", "square", "smooth"};
    options.saveSetting = [this](const std::string& name, const std::string& value) {
      saved.emplace_back(name, value);
      return saveAnswer ? Result<void>(Failure{*saveAnswer}) : Result<void>();
    };
    return options;
  }
  PortMenuTargets targets() {
    PortMenuTargets targets;
    targets.setPicture = [this](const port::PictureOptions& picture) {
      pictures.push_back(picture);
    };
    targets.setFullscreen = [this](bool on) {
      if (!refuseFullscreen) fullscreen = on;
      return fullscreen;
    };
    targets.fullscreen = [this] { return fullscreen; };
    targets.setWindowScale = [this](int scale) {
      windowScales.push_back(scale);
      handMade.reset();
      windowScale = std::min(scale, largestFitting);
      return windowScale;
    };
    targets.windowScale = [this] { return windowScale; };
    targets.handMadeSize = [this] { return handMade; };
    targets.setVolume = [this](int volume, bool mute) { volumes.emplace_back(volume, mute); };
    targets.setVoice = [this](port::Voice voice) { voices.push_back(voice); };
    targets.quit = [this] { ++quits; };
    return targets;
  }
};

class PortOverlayTest : public testing::Test {
 protected:
  void open(const WindowOptions& options) {
    overlay_.emplace(options, window_.targets());
    overlay_->toggleMenu();
  }
  void press(std::initializer_list<SDL_Keycode> keys) {
    for (const SDL_Keycode key : keys) overlay_->menuKey(key, {static_cast<int>(key), "key"});
  }
  const std::string& page() const { return overlay_->menu().currentPage().id(); }

  FakeWindow window_;
  std::optional<PortOverlay> overlay_;
};

TEST_F(PortOverlayTest, ThePaletteChangesAtOnceAndIsSaved) {
  open(window_.options());
  // Display, then down past Fullscreen, Scaling and Window size to Palette.
  press({SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN});
  ASSERT_EQ(page(), port::kDisplayPage);
  press({SDLK_LEFT, SDLK_LEFT});  // round from cga1 to white, then amber
  ASSERT_EQ(window_.pictures.size(), 2u);
  EXPECT_EQ(window_.pictures.back().palette, *port::findPalette("amber"));
  EXPECT_EQ(window_.saved, (std::vector<std::pair<std::string, std::string>>{
                               {"display.palette", "white"}, {"display.palette", "amber"}}));
  // ESC goes back one page, and on the main page closes the menu.
  press({SDLK_ESCAPE});
  EXPECT_EQ(page(), port::PortMenu::kMainPage);
  press({SDLK_ESCAPE});
  EXPECT_FALSE(overlay_->menuOpen());
}

TEST_F(PortOverlayTest, EachSettingReachesTheWindowWithItsSavedName) {
  WindowOptions options = window_.options();
  options.volume_percent = 100;
  options.scale = 0;  // the default window: scale 3
  open(options);
  press({SDLK_DOWN, SDLK_RETURN});                          // Display
  press({SDLK_RETURN});                                     // Fullscreen on
  press({SDLK_DOWN, SDLK_RIGHT});                           // Scaling: integer
  press({SDLK_DOWN, SDLK_RIGHT});                           // Window size: 4
  press({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE});  // Scanlines on; back
  press({SDLK_DOWN, SDLK_RETURN});                          // Sound
  press({SDLK_RIGHT, SDLK_LEFT});                           // Volume: at 100 already, then 90
  press({SDLK_DOWN, SDLK_RETURN});                          // Mute on
  press({SDLK_DOWN, SDLK_RIGHT});                           // Voice: speaker
  EXPECT_EQ(window_.saved,
            (std::vector<std::pair<std::string, std::string>>{{"display.fullscreen", "true"},
                                                              {"display.scaling", "integer"},
                                                              {"display.window_scale", "4"},
                                                              {"display.scanlines", "true"},
                                                              {"sound.volume", "90"},
                                                              {"sound.mute", "true"},
                                                              {"sound.voice", "speaker"}}));
  EXPECT_TRUE(window_.fullscreen);
  EXPECT_EQ(window_.pictures.back().scaling, port::ScalingMode::Integer);
  EXPECT_TRUE(window_.pictures.back().scanlines);
  EXPECT_EQ(window_.windowScales, std::vector<int>{4});
  EXPECT_EQ(window_.volumes, (std::vector<std::pair<int, bool>>{{90, false}, {90, true}}));
  EXPECT_EQ(window_.voices, std::vector<port::Voice>{port::Voice::Speaker});
}

// The Display page's Window size as it reads.
std::string windowSizeShown(const port::PortMenu& menu) {
  return menu.page(port::kDisplayPage).find("Window size")->valueText();
}

TEST_F(PortOverlayTest, TheWindowSizeFitsTheScreenAndFollowsAHandMadeSize) {
  window_.largestFitting = 4;
  open(window_.options());
  press({SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_DOWN});  // Display: Window size
  press({SDLK_RIGHT});                                    // 4: fits
  press({SDLK_RIGHT});                                    // 5: the largest that fits is 4
  EXPECT_EQ(window_.windowScales, (std::vector<int>{4, 5}));
  EXPECT_EQ(windowSizeShown(overlay_->menu()), "1280 x 960");
  EXPECT_EQ(overlay_->menu().status(), "1600 x 1200 does not fit the screen");
  EXPECT_EQ(window_.saved,
            (std::vector<std::pair<std::string, std::string>>{{"display.window_scale", "4"}}));

  // Resized by hand: the menu shows the size it has, the nearest scale is saved, and the cursor
  // keys step from there to the next scale larger or smaller.
  window_.saved.clear();
  window_.handMade = port::WindowSize{1100, 800};
  window_.windowScale = 3;
  overlay_->windowResizedByHand();
  EXPECT_EQ(windowSizeShown(overlay_->menu()), "1100 x 800");
  EXPECT_EQ(window_.saved,
            (std::vector<std::pair<std::string, std::string>>{{"display.window_scale", "3"}}));
  overlay_->windowResizedByHand();  // the same nearest scale: nothing more saved
  EXPECT_EQ(window_.saved.size(), 1u);
  press({SDLK_LEFT});
  EXPECT_EQ(window_.windowScales.back(), 3);  // 960 x 720, the next smaller
  window_.handMade = port::WindowSize{1100, 800};
  press({SDLK_RIGHT});
  EXPECT_EQ(window_.windowScales.back(), 4);  // 1280 x 960, the next larger
  EXPECT_EQ(windowSizeShown(overlay_->menu()), "1280 x 960");
}

TEST_F(PortOverlayTest, TheStatusLineSaysWhySettingsAreNotSaved) {
  WindowOptions options = window_.options();
  options.settingsStatus = "settings cannot be saved until vexar.toml:2 is fixed";
  window_.saveAnswer = options.settingsStatus;
  open(options);
  EXPECT_EQ(overlay_->menu().status(), options.settingsStatus);
  press({SDLK_DOWN, SDLK_RETURN, SDLK_RETURN});  // Fullscreen on: applied, not saved
  EXPECT_TRUE(window_.fullscreen);
  EXPECT_EQ(overlay_->menu().status(), options.settingsStatus);

  // A refused fullscreen changes nothing, saves nothing, and says so.
  window_.refuseFullscreen = true;
  window_.fullscreen = false;
  window_.saved.clear();
  press({SDLK_RETURN});
  EXPECT_TRUE(window_.saved.empty());
  EXPECT_NE(overlay_->menu().status().find("refused"), std::string::npos);
  // What the Display page said stays on it: the main page says only why nothing is saved.
  press({SDLK_ESCAPE});
  EXPECT_EQ(overlay_->menu().status(), options.settingsStatus);
}

TEST_F(PortOverlayTest, APagesMessageGoesWithIt) {
  open(window_.options());
  window_.refuseFullscreen = true;
  press({SDLK_DOWN, SDLK_RETURN, SDLK_RETURN});  // Display, Fullscreen: refused
  EXPECT_NE(overlay_->menu().status(), "");
  press({SDLK_ESCAPE});
  EXPECT_EQ(overlay_->menu().status(), "");
}

TEST_F(PortOverlayTest, QuitAndF1) {
  open(window_.options());
  press({SDLK_F1});
  EXPECT_FALSE(overlay_->menuOpen());
  overlay_->toggleMenu();
  press({SDLK_UP, SDLK_RETURN});  // up from Resume, round to Quit VEXAR
  EXPECT_EQ(window_.quits, 1);
}

TEST_F(PortOverlayTest, TheOverlayIsLaidOverThePictureOnlyWhereItDraws) {
  overlay_.emplace(window_.options(), window_.targets());
  Screen::Pixels picture{};
  picture.fill(2);
  EXPECT_FALSE(overlay_->update(false, 0));  // nothing to show
  EXPECT_EQ(&overlay_->compose(picture), &picture);

  // Paused: a box in the middle, the picture all around it.
  EXPECT_TRUE(overlay_->update(true, 0));
  const Screen::Pixels& paused = overlay_->compose(picture);
  EXPECT_EQ(paused[0], 2);
  EXPECT_NE(paused[100 * Screen::kWidth + 160], 2);
  EXPECT_FALSE(overlay_->update(true, 1));  // nothing changed: nothing to present
  EXPECT_TRUE(overlay_->update(false, 2));
  EXPECT_EQ(&overlay_->compose(picture), &picture);

  // A message for two seconds, then gone without an event.
  overlay_->showMessage("/tmp/vexar-20261222-030405.png", 1'000);
  EXPECT_EQ(overlay_->nextChange_ns(), 1'000 + port::TimedMessage::kShownFor_ns);
  EXPECT_TRUE(overlay_->update(false, 1'000));
  EXPECT_FALSE(overlay_->update(false, 1'000 + port::TimedMessage::kShownFor_ns - 1));
  EXPECT_TRUE(overlay_->update(false, 1'000 + port::TimedMessage::kShownFor_ns));
  EXPECT_EQ(overlay_->nextChange_ns(), std::nullopt);
  EXPECT_EQ(&overlay_->compose(picture), &picture);

  // A lasting message stays until it is taken back.
  overlay_->setLastingMessage("Gamepad unplugged: plug one in");
  EXPECT_TRUE(overlay_->update(false, 10'000'000'000));
  overlay_->setLastingMessage("");
  EXPECT_TRUE(overlay_->update(false, 10'000'000'000));
  EXPECT_EQ(&overlay_->compose(picture), &picture);
}

}  // namespace
}  // namespace vexar::pc::sdl
