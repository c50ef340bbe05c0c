#pragma once

// The window's gamepads: SDL's game controllers, any pad SDL has a mapping for, plugged in
// before the start or at any time after. Each button and the left stick end as PC keys typed
// through the pacer (with the PC's repeat while held), chosen by port/input for the context the
// game is in; in the port menu they are menu actions. A pad pulled out during play pauses the
// game until a pad is back and one of its buttons is pressed.
//
// Mappings: SDL's own database, then `gamecontrollerdb.txt` in the settings folder, then
// SDL_GAMECONTROLLERCONFIG from the environment (each over the one before).
//
// Test hook: with VEXAR_TEST_PAD_FIFO=PATH naming a FIFO, the window reads commands from it,
// one a line, and plays them on a virtual pad of SDL's (SDL_JoystickAttachVirtualEx), so that
// the window can be tested without a pad: `attach`, `detach`, `press BUTTON`, `release BUTTON`
// (port/input's button names: A, DPadRight...) and `axis leftx|lefty VALUE` (-32768 to 32767).
// It does nothing else, and nothing at all without the variable.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/sdl_handles.h"
#include "game/pc/result.h"
#include "port/input/game_controls.h"
#include "port/input/menu_controls.h"
#include "port/input/stick.h"
#include "port/menu/menu_action.h"
#include "port/realtime/pacer.h"

namespace vexar::pc::sdl {

// What the pads act on; the window backend gives these.
struct PadTargets {
  port::Pacer* pacer = nullptr;  // the game's keys, and its hold (a pad pulled out in play)
  // Where the game is (the program reads the game's scene); the options menu without it.
  std::function<port::input::ControlContext()> context;
  // The port menu, where there is one: whether it is open, an action for it, opening it (Start),
  // and the Controls page's wait for a button (true when it took the button).
  std::function<bool()> menuOpen;
  std::function<void(port::MenuAction)> menuAction;
  std::function<void()> openMenu;
  std::function<bool(port::input::PadButton)> takeButton;
  // Told when pads come and go (the Controls page lists them).
  std::function<void()> padsChanged;
};

class GamepadInput {
 public:
  // `config` is the run's, and may change (the Controls page): it is read at every button.
  // `mappingFile` is the settings folder's gamecontrollerdb.txt (empty: none).
  GamepadInput(const port::input::ControlsConfig& config, const std::filesystem::path& mappingFile,
               PadTargets targets);
  ~GamepadInput();
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  // Takes a pad's event (device added or removed, button, axis): true when it was one.
  bool handleEvent(const SDL_Event& event);
  // The test hook's commands, if it is on: call before taking the host's events.
  void poll();
  // Whether SDL's events must be taken at every look: a pad is attached (its buttons and sticks
  // come in through them) or the test hook is on.
  bool wantsEveryLook() const { return testPad_ != nullptr || !pads_.empty(); }

  std::vector<std::string> padNames() const;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::string name;
    int deadZone_percent = port::input::ControlsConfig::kDefaultDeadZone_percent;
    port::input::Stick stick{deadZone_percent};
    bool leftTrigger = false;
    bool rightTrigger = false;
  };
  class TestPad;

  void add(int deviceIndex);
  void remove(SDL_JoystickID id);
  void buttonDown(port::input::PadButton button, port::PhysicalKey physical);
  void buttonUp(port::PhysicalKey physical);
  void axis(SDL_JoystickID id, Uint8 axis, int value);
  port::input::ControlContext context() const;
  bool menuOpen() const { return targets_.menuOpen && targets_.menuOpen(); }
  void hold(const port::HoldEvent& event) {
    if (targets_.pacer != nullptr) targets_.pacer->hold(event);
  }

  const port::input::ControlsConfig& config_;
  PadTargets targets_;
  Subsystem subsystem_{SDL_INIT_GAMECONTROLLER};
  std::map<SDL_JoystickID, Pad> pads_;
  std::unique_ptr<TestPad> testPad_;
};

// The port's name of an SDL game-controller button, if it has one.
std::optional<port::input::PadButton> padButtonOf(SDL_GameControllerButton button);
SDL_GameControllerButton sdlButtonOf(port::input::PadButton button);  // INVALID for triggers

// The physical key the typematic repeat knows a pad's button (or its stick) by: apart from every
// keyboard scan code, and from every other pad's.
port::PhysicalKey padPhysicalKey(SDL_JoystickID id, int control);
inline constexpr int kStickControl = 40;

// Reads a mapping database into SDL, or fails saying why it could not (a missing file is no
// error).
Result<void> loadMappings(const std::filesystem::path& file);

}  // namespace vexar::pc::sdl
