// The port menu in the page and the page's settings (see page_menu.h). The KEEPALIVE functions
// are called by backends/web/page/page.js; the settings file's text is kept in the browser's
// localStorage, read and edited here with port/settings as the window reads and edits
// vexar.toml on disk.
#include "backends/web/page_menu.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "backends/web/page.h"
#include "backends/web/page_hooks.h"
#include "backends/web/page_practice.h"
#include "backends/web/page_scores.h"
#include "backends/web/page_session.h"
#include "backends/web/page_share.h"
#include "backends/web/web_backend.h"
#include "port/display/palette.h"
#include "port/input/bindings.h"
#include "port/input/browser_keys.h"
#include "port/input/controls_page.h"
#include "port/menu/menu_action.h"
#include "port/menu/menu_drawing.h"
#include "port/menu/overlay.h"
#include "port/menu/port_menu.h"
#include "port/menu/saves_page.h"
#include "port/menu/standard_pages.h"
#include "port/menu/timed_message.h"
#include "port/settings/old_page_settings.h"
#include "port/settings/settings.h"
#include "port/settings/settings_text.h"

// clang-format off
// The settings file's text as the browser keeps it ("" when it has none), and keeping it.
EM_JS(char*, vexar_page_settings_text, (), {
  const text = VexarPage.storedText("vexar.toml") || "";
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
});
EM_JS(void, vexar_page_keep_settings_text, (const char* text), {
  VexarPage.storeText("vexar.toml", UTF8ToString(text));
});
// The page's settings from before vexar.toml (a JSON object), or null; and forgetting them.
EM_JS(char*, vexar_page_old_settings_text, (), {
  const text = VexarPage.storedText("vexar.settings");
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
});
EM_JS(void, vexar_page_forget_old_settings, (), { VexarPage.storeText("vexar.settings", null); });
EM_JS(void, vexar_page_set_sound, (int volume, int mute), {
  VexarPage.setSound(volume, mute !== 0);
});
EM_JS(void, vexar_page_set_picture, (const char* scaling, int scanlines), {
  VexarPage.setPicture(UTF8ToString(scaling), scanlines !== 0);
});
// The screen as a PNG: 320 x 200 RGBA pixels (in the wasm heap), downloaded as `name`.
EM_JS(void, vexar_page_save_picture, (const uint8_t* rgba, const char* name), {
  VexarPage.savePicture(rgba, UTF8ToString(name));
});
// clang-format on

namespace vexar::pc::web {

namespace {

constexpr PictureRect kWholePicture{0, 0, Screen::kWidth, Screen::kHeight};
// The name the settings carry in warnings, and the file a download gets.
constexpr const char* kSettingsName = "vexar.toml";
constexpr std::string_view kSettingsPage = "settings-file";

const char* onOff(bool on) { return on ? "true" : "false"; }

std::string takeText(char* text) {
  std::string taken = text == nullptr ? std::string() : std::string(text);
  std::free(text);
  return taken;
}

// The smallest rectangle that holds every pixel in which `shown` and `next` differ; empty
// (0 x 0) when none does. Rows are compared whole first: most of the screen does not change.
PictureRect changedRect(const Screen::Pixels& shown, const Screen::Pixels& next) {
  static_assert(Screen::kWidth % 8 == 0);
  int top = -1;
  int bottom = -1;
  int left = Screen::kWidth;
  int right = -1;
  for (int y = 0; y < Screen::kHeight; ++y) {
    const auto row = static_cast<std::size_t>(y * Screen::kWidth);
    if (samePixels(shown, next, row, Screen::kWidth)) continue;
    if (top < 0) top = y;
    bottom = y;
    const uint8_t* a = shown.data() + y * Screen::kWidth;
    const uint8_t* b = next.data() + y * Screen::kWidth;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = Screen::kWidth - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

// The smallest rectangle that holds both (an empty one holds nothing).
PictureRect united(const PictureRect& a, const PictureRect& b) {
  if (a.width == 0 || a.height == 0) return b;
  if (b.width == 0 || b.height == 0) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

std::vector<std::string> namesOf(auto&& items, auto&& name) {
  std::vector<std::string> names;
  for (const auto& item : items) names.emplace_back(name(item));
  return names;
}

// The menu's keys by KeyboardEvent.key; any other key is port::MenuKey::Other.
port::MenuKey menuKeyOf(const port::input::BrowserKeyEvent& event) {
  constexpr std::pair<std::string_view, port::MenuKey> kKeys[] = {
      {"ArrowUp", port::MenuKey::Up},     {"ArrowDown", port::MenuKey::Down},
      {"ArrowLeft", port::MenuKey::Left}, {"ArrowRight", port::MenuKey::Right},
      {"Enter", port::MenuKey::Enter},    {" ", port::MenuKey::Space},
      {"Escape", port::MenuKey::Escape},  {"Backspace", port::MenuKey::Backspace},
      {"F1", port::MenuKey::F1},
  };
  for (const auto& [name, key] : kKeys) {
    if (event.key == name) return key;
  }
  return port::MenuKey::Other;
}

constexpr port::ScalingMode kScalings[] = {port::ScalingMode::Sharp, port::ScalingMode::Integer,
                                           port::ScalingMode::Square, port::ScalingMode::Smooth};
constexpr port::Voice kVoices[] = {port::Voice::Clean, port::Voice::Speaker, port::Voice::Raw};

class PageMenu {
 public:
  PageMenu() {
    text_ = takeText(vexar_page_settings_text());
    migrateOldSettings();
    take(port::readSettingsText(text_, kSettingsName));

    port::StandardMenuHooks hooks;
    // The run ends at the backend's next checkpoint, as ESC in the game's menu ends it.
    hooks.quit = [] {
      if (WebBackend* backend = WebBackend::active()) backend->quit();
    };
    hooks.scaling = {namesOf(kScalings, port::scalingName),
                     {[this] { return std::string(port::scalingName(settings_.display.scaling)); },
                      [this](const std::string& name) {
                        save("display.scaling", name);
                        applyPicture();
                      }}};
    hooks.palette = {namesOf(port::palettes(), [](const port::Palette& p) { return p.name; }),
                     {[this] { return settings_.display.palette; },
                      [this](const std::string& name) {
                        save("display.palette", name);
                        applyPicture();
                      }}};
    hooks.scanlines = {[this] { return settings_.display.scanlines; },
                       [this](const bool& on) {
                         save("display.scanlines", onOff(on));
                         applyPicture();
                       }};
    hooks.volume = {[this] { return settings_.sound.volume; },
                    [this](const int& percent) {
                      save("sound.volume", std::to_string(percent));
                      applySound();
                    }};
    hooks.mute = {[this] { return settings_.sound.mute; },
                  [this](const bool& on) {
                    save("sound.mute", onOff(on));
                    applySound();
                  }};
    hooks.voice = {namesOf(kVoices, port::voiceName),
                   {[this] { return std::string(port::voiceName(settings_.sound.voice)); },
                    [this](const std::string& name) { save("sound.voice", name); }}};
    hooks.gameSpeed = {[this] { return settings_.play.speed_percent; },
                       [this](const int& percent) {
                         save("play.speed_percent", std::to_string(percent));
                         applySpeed();
                       }};
    port::addStandardPages(menu_, hooks);
    addControlsPage();
    savesPage_ = std::make_unique<port::SavesPage>(menu_, pageSavesHooks());
    addPageScoresPage(menu_);
    addSettingsFilePage();
    applyPicture();
    applySound();
    applySpeed();
  }

  bool isOpen() const { return menu_.isOpen(); }

  // A key while the menu is open, as the page hands it over: the Controls page's when it waits
  // for one to bind, else the menu's key (the cursor keys, Enter, SPACE, ESC, Backspace, F1).
  // Returns whether the key was the menu's.
  bool key(const port::input::BrowserKeyEvent& event) {
    const port::MenuKey menuKey = menuKeyOf(event);
    if (controlsPage_->waitingForKey()) {
      if (const std::optional<port::input::HostKey> host = port::input::browserHostKey(event)) {
        if (controlsPage_->takeKey(*host, menuKey == port::MenuKey::Escape,
                                   menuKey == port::MenuKey::Backspace)) {
          redraw();
          return true;
        }
      }
    }
    if (event.ctrl || event.alt || event.meta || menuKey == port::MenuKey::Other) return false;
    if (const std::optional<port::MenuAction> action = port::menuActionForKey(menuKey)) {
      act(*action);
    }
    return true;
  }

  // A pad's button while the menu is open: the Controls page's when it waits for one.
  bool takeButton(port::input::PadButton button) {
    if (!controlsPage_->waitingForButton() || !controlsPage_->takeButton(button)) return false;
    redraw();
    return true;
  }
  port::PortMenu& menu() { return menu_; }
  const port::Settings& settings() const { return settings_; }
  const port::input::ControlsConfig& controls() const { return controls_; }

  void toggle() {
    if (menu_.isOpen()) {
      menu_.close();
    } else {
      savesPage_->refresh();  // a slot saved since, or in another tab
      refreshPageScores();
      menu_.open();
      showStatus();
    }
    redraw();
  }

  void act(port::MenuAction action) {
    const std::string before = menu_.isOpen() ? menu_.currentPage().id() : std::string();
    menu_.act(action);
    // What a page said is about that page (a binding refused): the next shows only why the
    // settings cannot be kept.
    if (menu_.isOpen() && menu_.currentPage().id() != before) showStatus();
    redraw();
  }

  // The row at text row `row` of the open page (a tap on it): the cursor goes there and the
  // row is chosen. False when no row of the page is there.
  bool choose(int row) {
    using Layout = port::MenuLayout;
    if (!menu_.isOpen() || row < Layout::kFirstEntryRow || row > Layout::kLastEntryRow) {
      return false;
    }
    const auto& entries = menu_.currentPage().entries();
    const std::size_t entry =
        menu_.firstVisible() + static_cast<std::size_t>(row - Layout::kFirstEntryRow);
    if (entry >= entries.size() || !entries[entry].selectable() || !menu_.cursor()) return false;
    // The cursor steps there over the rows between (it passes over headings by itself).
    for (std::size_t steps = 0; steps < entries.size() && *menu_.cursor() != entry; ++steps) {
      menu_.act(*menu_.cursor() < entry ? port::MenuAction::Down : port::MenuAction::Up);
    }
    if (*menu_.cursor() == entry) menu_.act(port::MenuAction::Choose);
    redraw();
    return true;
  }

  // The file the player chose replaces the settings: one that does not parse is refused, and
  // the settings stay as they were; one that does is taken whole, its warnings said.
  void replaceSettings(const std::string& text) {
    port::LoadedSettings loaded = port::readSettingsText(text, kSettingsName);
    for (const std::string& warning : loaded.warnings) {
      std::fprintf(stderr, "vexar: %s\n", warning.c_str());
    }
    if (loaded.saveBlocked) {
      menu_.setStatus("Not taken: " + loaded.warnings.front());
    } else {
      text_ = text;
      vexar_page_keep_settings_text(text_.c_str());
      take(std::move(loaded));
      controlsPage_->refresh();
      applyPicture();
      applySound();
      menu_.setStatus(warnings_.empty() ? "Settings replaced"
                                        : "Settings replaced, with " +
                                              std::to_string(warnings_.size()) + " warnings");
    }
    redraw();
  }

  // A message over the picture ("Saved", "Rewinding") for `shownFor_ns`, or until replaced
  // by "".
  void showMessage(const std::string& text, int64_t shownFor_ns) {
    if (text.empty()) {
      message_.hide();
    } else {
      message_.show(text, pageNow_ns(), shownFor_ns);
    }
    messageChanged_ = true;
  }

  // F12: the game's screen (without the menu or a message) in the chosen palette, as
  // vexar-YYYYMMDD-HHMMSS.png.
  void screenshot() {
    std::array<uint8_t, Screen::kWidth * Screen::kHeight * 4> rgba{};
    for (std::size_t i = 0; i < last_.size(); ++i) {
      const uint32_t rgb = rgb_[last_[i] & 3];
      rgba[4 * i + 0] = static_cast<uint8_t>(rgb >> 16);
      rgba[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
      rgba[4 * i + 2] = static_cast<uint8_t>(rgb);
      rgba[4 * i + 3] = 0xFF;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[40];
    std::strftime(name, sizeof name, "vexar-%Y%m%d-%H%M%S.png", &local);
    vexar_page_save_picture(rgba.data(), name);
    showMessage(std::string("Screenshot: ") + name, port::TimedMessage::kShownFor_ns);
    present(last_);
  }

  // The pixels that differ from those the canvas shows (all of them when the palette or the
  // menu changed) are converted and handed to the canvas as one rectangle.
  void present(const Screen::Pixels& pixels) {
    // A message that came or went: the overlay is drawn again, and the picture whole. The timer
    // or the ghost moved: the overlay is drawn again, and the part of it that changed is drawn
    // with the game's.
    const int64_t now_ns = pageNow_ns();
    PictureRect overlayChanged{};
    if (messageChanged_ || (!message_.text().empty() && !message_.isShown(now_ns))) {
      if (!message_.isShown(now_ns)) message_.hide();
      messageChanged_ = false;
      drawOverlay();
      redrawAll_ = true;
    } else if (practiceMoved()) {
      std::copy(overlay_.pixels().begin(), overlay_.pixels().end(), overlayDrawn_.begin());
      drawOverlay();
      std::copy(overlay_.pixels().begin(), overlay_.pixels().end(), overlayNow_.begin());
      overlayChanged = changedRect(overlayDrawn_, overlayNow_);
    }
    const PictureRect changed =
        redrawAll_ ? kWholePicture : united(changedRect(last_, pixels), overlayChanged);
    // Only the rows of the rectangle can differ.
    const auto first = static_cast<std::ptrdiff_t>(changed.y * Screen::kWidth);
    const auto count = static_cast<std::ptrdiff_t>(changed.height * Screen::kWidth);
    std::copy(pixels.begin() + first, pixels.begin() + first + count, last_.begin() + first);
    show(changed);
  }

  const Screen::Pixels& shown() const { return last_; }
  const std::string& text() const { return text_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  const port::PaletteRgb& palette() const { return rgb_; }

  // The menu drawn again over the picture (the game is held while it is open and presents
  // nothing: the menu presents itself).
  void redraw() {
    drawOverlay();
    show(kWholePicture);
    followMenu();
  }

  // A pad came or went: the Controls page lists the pads again.
  void padsChanged() {
    controlsPage_->refresh();
    if (menu_.isOpen()) redraw();
  }

  void close() {
    if (!menu_.isOpen()) return;
    menu_.close();
    redraw();
  }

  // F6: the next game speed, as the Practice page sets it.
  void stepGameSpeed() {
    save("play.speed_percent", std::to_string(port::nextGameSpeed(settings_.play.speed_percent)));
    applySpeed();
    redraw();
  }

  // A setting changed from a page of the menu (page_practice.cpp's).
  void saveSetting(const std::string& name, const std::string& value) { save(name, value); }

 private:
  // The page's hold follows the menu: open, it holds the game (a pause under it goes on first:
  // the menu's Resume is the way back), closed, it lets go.
  void followMenu() {
    using Kind = port::HoldEvent::Kind;
    if (menu_.isOpen() == pageHold().menuOpen) return;
    if (menu_.isOpen()) {
      pageHoldEvent({Kind::Resume});
      pageHoldEvent({Kind::MenuOpened});
    } else {
      pageHoldEvent({Kind::MenuClosed});
    }
  }

  void drawOverlay() {
    port::OverlayContent content;
    content.menu = &menu_;
    content.message = &message_;
    content.now_ns = pageNow_ns();
    // Slow motion shows in its corner while it is on; the timer and the ghost in theirs.
    practice_.speed_percent = settings_.play.speed_percent;
    fillPagePractice(practice_);
    content.practice = &practice_;
    port::drawPortOverlay(content, overlay_);
    if (menu_.isOpen()) savesPage_->drawThumbnail(overlay_);
  }

  // The page's settings from before it kept vexar.toml, read once into it and forgotten.
  void migrateOldSettings() {
    char* old = vexar_page_old_settings_text();
    if (old == nullptr) return;
    port::MigratedSettings migrated = port::migrateOldPageSettings(takeText(old), text_);
    for (const std::string& warning : migrated.warnings) {
      std::fprintf(stderr, "vexar: %s\n", warning.c_str());
    }
    if (migrated.text != text_) {
      text_ = std::move(migrated.text);
      vexar_page_keep_settings_text(text_.c_str());
    }
    vexar_page_forget_old_settings();
  }

  // The timer's lines or the ghost differ from those drawn.
  bool practiceMoved() {
    port::PracticeView now;
    now.speed_percent = settings_.play.speed_percent;
    fillPagePractice(now);
    return now != practice_;
  }

  void take(port::LoadedSettings loaded) {
    for (const std::string& warning : loaded.warnings) {
      std::fprintf(stderr, "vexar: %s\n", warning.c_str());
    }
    settings_ = std::move(loaded.settings);
    warnings_ = std::move(loaded.warnings);
    blocked_ = std::move(loaded.saveBlocked);
    takeControls();
  }

  // [controls] as the run's controls: keys named as the window's SDL names them, so one file
  // binds the same keys in both.
  void takeControls() {
    std::vector<port::input::BindingEntry> entries;
    for (const port::ControlBinding& binding : settings_.controls.bindings) {
      entries.push_back({binding.name, binding.keys, kSettingsName});
    }
    port::input::ReadBindings read = port::input::readBindings(entries, keyNames_);
    for (const std::string& warning : read.warnings) {
      std::fprintf(stderr, "vexar: %s\n", warning.c_str());
    }
    controls_.bindings = std::move(read.bindings);
    controls_.cursorWalk = settings_.controls.cursorWalk;
    controls_.deadZone_percent = settings_.controls.deadZone_percent;
  }

  void addSettingsFilePage() {
    menu_.addPage(std::string(kSettingsPage), "Settings file")
        .add(port::MenuEntry::info("vexar.toml, kept in this browser"))
        .add(port::MenuEntry::action("Show it", [this](port::PortMenu&) { showSettings(); }))
        .add(port::MenuEntry::action("Download it",
                                     [this](port::PortMenu&) {
                                       downloadText(kSettingsName, text_, "application/toml");
                                     }))
        .add(port::MenuEntry::action("Replace it with a file", [](port::PortMenu&) {
          chooseFile(ChosenFile::Settings, port::kMaxSettingsFileBytes);
        }));
    port::MenuPage& main = menu_.page(port::PortMenu::kMainPage);
    std::size_t at = main.entries().size();
    // After the pages of settings, before Practice and Keys help.
    for (std::size_t i = main.entries().size(); i-- > 0;) {
      const std::string& label = main.entries()[i].label;
      if (label == "Keys help" || label == "Practice") at = i;
    }
    main.insert(at, port::MenuEntry::link("Settings file", std::string(kSettingsPage)));
    // The run as a link, or as its capsule (the window's --record's).
    main.insert(at + 1,
                port::MenuEntry::action("Share this run", [](port::PortMenu&) { shareRun(); }));
    main.insert(at + 2, port::MenuEntry::action("Download recording",
                                                [](port::PortMenu&) { downloadRecording(); }));
  }

  // The settings file as the page keeps it, with its warnings.
  void showSettings() {
    std::string shown = text_.empty() ? "# (nothing set: the defaults)\n" : text_;
    if (!warnings_.empty()) shown += "\n# Warnings:\n";
    for (const std::string& warning : warnings_) shown += warning + "\n";
    showText(kSettingsName, shown);
  }

  // The Controls page (port/input's, as in the window): the keys and buttons bound, each
  // change kept in [controls] and taken at once by the run's controls.
  void addControlsPage() {
    port::input::ControlsPageHooks hooks;
    hooks.saveBinding = [this](const std::string& name,
                               const std::vector<std::string>& keys) -> Result<void> {
      if (const Result<void> set = settings_.setBinding(name, keys, port::Source::File); !set) {
        return Failure{"controls." + name + ": " + set.reason()};
      }
      return write("controls." + name);
    };
    hooks.saveValue = [this](const std::string& name, const std::string& value) {
      return change("controls." + name, value);
    };
    hooks.padNames = [] { return pageGamepadNames(); };
    controlsPage_ =
        std::make_unique<port::input::ControlsPage>(menu_, controls_, keyNames_, hooks);
  }

  // A change from the menu: this run's at once, and written into the settings text, that
  // value alone; what went wrong is said in the menu's status line.
  void save(const std::string& name, const std::string& value) {
    if (const Result<void> changed = change(name, value); !changed) {
      menu_.setStatus(changed.reason());
    } else {
      menu_.clearStatus();
    }
  }

  Result<void> change(const std::string& name, const std::string& value) {
    if (Result<void> set = settings_.set(name, value, port::Source::File); !set) return set;
    return write(name);
  }

  // The settings text with `name`'s value as the run has it now.
  Result<void> write(const std::string& name) {
    if (blocked_) return Failure{blocked_->message()};
    const std::string before = text_.empty() ? port::newSettingsText() : text_;
    Result<std::string> edited = port::editSettingText(before, kSettingsName, settings_, name);
    if (!edited) return Failure{edited.reason()};
    text_ = std::move(*edited);
    vexar_page_keep_settings_text(text_.c_str());
    return {};
  }

  void showStatus() {
    if (blocked_) {
      menu_.setStatus(blocked_->message());
    } else {
      menu_.clearStatus();
    }
  }

  void applyPicture() {
    rgb_ = port::findPalette(settings_.display.palette).value_or(kPaletteRgb);
    redrawAll_ = true;
    vexar_page_set_picture(std::string(port::scalingName(settings_.display.scaling)).c_str(),
                           settings_.display.scanlines ? 1 : 0);
  }

  // The game's speed (slow motion) from the settings, as the backend runs it.
  void applySpeed() {
    if (WebBackend* backend = WebBackend::active()) {
      backend->setSpeedPercent(settings_.play.speed_percent);
    }
  }

  void applySound() { vexar_page_set_sound(settings_.sound.volume, settings_.sound.mute ? 1 : 0); }

  void show(const PictureRect& rect) {
    redrawAll_ = false;
    convert(rect);
    presentPixels(rgba_.data(), rect);
  }

  void convert(const PictureRect& rect) {
    const auto plane = overlay_.pixels();
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const auto row = static_cast<std::size_t>(y * Screen::kWidth);
      for (std::size_t i = row + rect.x; i < row + rect.x + rect.width; ++i) {
        const uint8_t drawn = plane[i];
        const uint32_t rgb = rgb_[(drawn == port::Overlay::kClear ? last_[i] : drawn) & 3];
        rgba_[4 * i + 0] = static_cast<uint8_t>(rgb >> 16);
        rgba_[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
        rgba_[4 * i + 2] = static_cast<uint8_t>(rgb);
        rgba_[4 * i + 3] = 0xFF;
      }
    }
  }

  std::string text_;  // vexar.toml as the browser keeps it
  port::Settings settings_;
  port::input::BrowserKeyNames keyNames_;
  port::input::ControlsConfig controls_;
  std::vector<std::string> warnings_;
  std::optional<port::SaveBlocked> blocked_;
  port::PaletteRgb rgb_{};
  port::PortMenu menu_;
  std::unique_ptr<port::SavesPage> savesPage_;
  std::unique_ptr<port::input::ControlsPage> controlsPage_;
  port::TimedMessage message_;
  bool messageChanged_ = false;
  port::Overlay overlay_;
  port::PracticeView practice_;
  // The overlay's plane before and after the timer or the ghost moved, to draw what changed.
  Screen::Pixels overlayDrawn_{};
  Screen::Pixels overlayNow_{};
  // What the canvas shows: the game's pixels it was last given, and those pixels as its RGBA.
  Screen::Pixels last_{};
  std::array<uint8_t, Screen::kWidth * Screen::kHeight * 4> rgba_{};
  bool redrawAll_ = true;  // the canvas shows nothing yet, or another palette or menu
};

PageMenu& pageMenu() {
  static PageMenu menu;
  return menu;
}

}  // namespace

void presentPicture(const Screen::Pixels& pixels) { pageMenu().present(pixels); }

port::Voice pageVoice() { return pageMenu().settings().sound.voice; }

const port::Settings& pageSettings() { return pageMenu().settings(); }

const port::input::ControlsConfig& pageControls() { return pageMenu().controls(); }

bool keyOnPageMenu(const port::input::BrowserKeyEvent& event) { return pageMenu().key(event); }

bool buttonOnPageMenu(port::input::PadButton button) { return pageMenu().takeButton(button); }

bool pageMenuOpen() { return pageMenu().isOpen(); }

void closePageMenu() { pageMenu().close(); }

void pagePadsChanged() { pageMenu().padsChanged(); }

bool actOnPageMenu(port::MenuAction action) {
  pageMenu().act(action);
  return pageMenu().isOpen();
}

int pageSpeedPercent() { return pageMenu().settings().play.speed_percent; }

void stepPageGameSpeed() { pageMenu().stepGameSpeed(); }

void pageScreenshot() { pageMenu().screenshot(); }

port::PortMenu& pagePortMenu() { return pageMenu().menu(); }

Result<void> savePageSetting(const std::string& name, const std::string& value) {
  pageMenu().saveSetting(name, value);
  const std::string& status = pageMenu().menu().status();
  if (status.empty()) return {};
  return Failure{status};
}

void showPageMessage(const std::string& text, int64_t shownFor_ns) {
  pageMenu().showMessage(text, shownFor_ns);
}

}  // namespace vexar::pc::web

using vexar::pc::web::pageMenu;

extern "C" {

// F1, the menu button, the touch pad's Menu or a pad's Start: opens the menu, or closes it.
// Returns whether it is open.
EMSCRIPTEN_KEEPALIVE int vexar_menu_toggle() {
  pageMenu().toggle();
  return pageMenu().isOpen() ? 1 : 0;
}

// The game's pixels (colour indices, 320 x 200, row by row) that the canvas was last given: the
// browser test compares them with the canvas, animations and all.
EMSCRIPTEN_KEEPALIVE const uint8_t* vexar_canvas_picture() { return pageMenu().shown().data(); }

// A tap on the picture while the menu is open, `y` down a picture `height` tall (in the page's
// pixels): the row under it is chosen. Returns whether the menu is still open.
EMSCRIPTEN_KEEPALIVE int vexar_menu_tap(double y, double height) {
  if (height > 0.0 && y >= 0.0 && y < height) {
    // The PC's text rows, 25 of 8 pixels, counted from 1 as the menu's layout counts them.
    constexpr int kTextRows = vexar::pc::Screen::kHeight / 8;
    pageMenu().choose(static_cast<int>(y / height * kTextRows) + 1);
  }
  return pageMenu().isOpen() ? 1 : 0;
}

// A file the player chose (or dropped onto the page), read as text; `text` is null when it was
// larger than asked for, and not read.
EMSCRIPTEN_KEEPALIVE void vexar_file_chosen(int kind, const char* text, const char* name) {
  using vexar::pc::web::ChosenFile;
  const std::string fileName = name == nullptr ? "" : name;
  if (kind == static_cast<int>(ChosenFile::Settings)) {
    if (text == nullptr) {
      vexar::pc::web::showNotice("vexar.toml: that file is larger than " +
                                 vexar::port::maxSizeText() + ": not taken");
    } else {
      pageMenu().replaceSettings(text);
    }
  } else {
    const std::string read = text == nullptr ? "" : text;
    vexar::pc::web::checkRecording(kind == static_cast<int>(ChosenFile::Dropped), fileName,
                                   text == nullptr ? nullptr : &read);
  }
}

}  // extern "C"
