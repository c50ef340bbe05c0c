/*
 * Turns SDL's controller events into PC key presses, menu actions and pauses, and can play a
 * virtual pad from a FIFO. handleEvent keeps the open pads by instance id and sends buttons,
 * triggers and the left stick through the same buttonDown and buttonUp. buttonDown picks who gets
 * a press: the pause that waits for a pad, the Controls page, the menu or the game; a release goes
 * straight to the pacer. Both name the control by its padPhysicalKey, which pairs a release with
 * its press. The test pad's commands change a virtual SDL joystick, so they come back as ordinary
 * events and take the same path.
 */
#include "backends/sdl/gamepad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

namespace vexar::pc::sdl {

namespace input = port::input;
using input::PadButton;

namespace {

// The port's buttons against SDL's, in the port's order; the triggers are axes in SDL.
constexpr std::array<std::pair<PadButton, SDL_GameControllerButton>, 21> kButtons = {{
    {PadButton::A, SDL_CONTROLLER_BUTTON_A},
    {PadButton::B, SDL_CONTROLLER_BUTTON_B},
    {PadButton::X, SDL_CONTROLLER_BUTTON_X},
    {PadButton::Y, SDL_CONTROLLER_BUTTON_Y},
    {PadButton::Back, SDL_CONTROLLER_BUTTON_BACK},
    {PadButton::Guide, SDL_CONTROLLER_BUTTON_GUIDE},
    {PadButton::Start, SDL_CONTROLLER_BUTTON_START},
    {PadButton::LeftStick, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {PadButton::RightStick, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {PadButton::DPadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {PadButton::DPadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {PadButton::DPadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {PadButton::DPadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {PadButton::Misc1, SDL_CONTROLLER_BUTTON_MISC1},
    {PadButton::Paddle1, SDL_CONTROLLER_BUTTON_PADDLE1},
    {PadButton::Paddle2, SDL_CONTROLLER_BUTTON_PADDLE2},
    {PadButton::Paddle3, SDL_CONTROLLER_BUTTON_PADDLE3},
    {PadButton::Paddle4, SDL_CONTROLLER_BUTTON_PADDLE4},
    {PadButton::Touchpad, SDL_CONTROLLER_BUTTON_TOUCHPAD},
}};

// Trigger axes run from 0 (let go) to 32767; past half way they are pressed.
constexpr int kTriggerPressed = 16384;
// Lower than the pressing point, so that a trigger resting near one value does not flicker:
// between 8192 and 16384 it keeps the state it had.
constexpr int kTriggerReleased = 8192;

// A mapping database larger than this is not one (SDL's community file is under 1 MiB).
constexpr std::uintmax_t kMostMappingBytes = 8u << 20;

// Keys of pads start above every SDL scan code (512) and keyboard key the typematic knows.
constexpr int kPadPhysicalKeyBase = 1 << 16;
// Control numbers must stay below this, kStickControl (40) included, or one pad's keys would run
// into the next pad's.
constexpr int kControlsPerPad = 64;

}  // namespace

std::optional<PadButton> padButtonOf(SDL_GameControllerButton button) {
  for (const auto& [ours, sdls] : kButtons) {
    if (sdls == button) return ours;
  }
  return std::nullopt;
}

// The triggers are not in the table, so they give INVALID; the test pad's `press` relies on that
// to refuse them.
SDL_GameControllerButton sdlButtonOf(PadButton button) {
  for (const auto& [ours, sdls] : kButtons) {
    if (ours == button) return sdls;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

// Each pad gets a block of 64 keys: pad 2's stick (control 40) is 65536 + 2 * 64 + 40 = 65704. The
// highest key, slot 1023 with control 63, is 131071.
port::PhysicalKey padPhysicalKey(SDL_JoystickID id, int control) {
  // Instance ids count up from 0 as pads are plugged in; they wrap far beyond any run.
  const int slot = static_cast<int>(static_cast<unsigned>(id) % 1024u);
  return port::PhysicalKey{kPadPhysicalKeyBase + slot * kControlsPerPad + control};
}

Result<void> loadMappings(const std::filesystem::path& file) {
  std::error_code failure;
  const auto status = std::filesystem::status(file, failure);
  // A path whose status cannot be read is treated as a missing file, which counts as success.
  if (failure || !std::filesystem::exists(status)) return {};
  if (!std::filesystem::is_regular_file(status)) return Failure{file.string() + ": not a file"};
  const std::uintmax_t size = std::filesystem::file_size(file, failure);
  if (failure) return Failure{file.string() + ": " + failure.message()};
  // Checked before SDL gets the file, since SDL reads the whole of it into memory. Exactly 8 MiB
  // still passes.
  if (size > kMostMappingBytes) {
    return Failure{file.string() + ": larger than 8 MiB, not a mapping file"};
  }
  // SDL returns how many mappings it added, so 0 is a success and only a negative number is a
  // failure.
  if (SDL_GameControllerAddMappingsFromFile(file.string().c_str()) < 0) {
    return Failure{file.string() + ": " + SDL_GetError()};
  }
  return {};
}

// --- The test hook: a virtual pad played from a FIFO ---

class GamepadInput::TestPad {
 public:
  static std::unique_ptr<TestPad> fromEnvironment() {
#ifdef _WIN32
    return nullptr;  // the hook reads a FIFO, and Windows has none
#else
    const char* path = std::getenv("VEXAR_TEST_PAD_FIFO");
    if (path == nullptr || *path == '\0') return nullptr;
    // Without O_NONBLOCK, open would wait until someone opened the FIFO for writing, and the reads
    // in poll would stall the window.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "vexar: VEXAR_TEST_PAD_FIFO %s: %s\n", path, std::strerror(errno));
      return nullptr;
    }
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the answer is about the very file
    // that will be read.
    if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
      std::fprintf(stderr, "vexar: VEXAR_TEST_PAD_FIFO %s: not a FIFO\n", path);
      close(fd);
      return nullptr;
    }
    std::fprintf(stderr, "vexar: the test pad takes its commands from %s\n", path);
    return std::unique_ptr<TestPad>(new TestPad(fd));
#endif
  }

  // The virtual pad goes first, then the descriptor, which this object owns; copying is deleted so
  // that it is closed once.
  ~TestPad() {
    detach();
    close(fd_);
  }
  TestPad(const TestPad&) = delete;
  TestPad& operator=(const TestPad&) = delete;

  // Drains the FIFO, then runs the complete lines in order. A line may arrive in pieces: after
  // "press A\nrel", "press A" runs and "rel" waits in pending_ for the rest.
  void poll() {
    char buffer[256];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;  // nothing waiting, or no writer
      pending_.append(buffer, static_cast<std::size_t>(got));
    }
    std::size_t end = 0;
    while ((end = pending_.find('\n')) != std::string::npos) {
      run(pending_.substr(0, end));
      pending_.erase(0, end + 1);
    }
    // Only an unfinished line is left by now; dropping it keeps a writer that sends no newline
    // from growing the buffer without end.
    if (pending_.size() > 4096) pending_.clear();  // no line is that long
  }

 private:
  explicit TestPad(int fd) : fd_(fd) {}

  // Missing words stay empty and fail the name lookups. `press`, `release` and `axis` before an
  // `attach` fall through to the warning; an empty line is ignored.
  void run(const std::string& line) {
    std::istringstream words(line);
    std::string command, name;
    words >> command >> name;
    if (command == "attach") {
      attach();
    } else if (command == "detach") {
      detach();
    } else if ((command == "press" || command == "release") && joystick_ != nullptr) {
      const std::optional<PadButton> button = input::findPadButton(name);
      const SDL_GameControllerButton sdl =
          button ? sdlButtonOf(*button) : SDL_CONTROLLER_BUTTON_INVALID;
      if (sdl == SDL_CONTROLLER_BUTTON_INVALID) return warn(line);
      SDL_JoystickSetVirtualButton(joystick_, sdl, command == "press" ? 1 : 0);
    } else if (command == "axis" && joystick_ != nullptr) {
      int value = 0;
      const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
      // The value is read as an int so that one out of range is seen before the cast to Sint16:
      // "axis leftx 40000" warns instead of wrapping.
      if (axis == SDL_CONTROLLER_AXIS_INVALID || !(words >> value) || value < -32768 ||
          value > 32767) {
        return warn(line);
      }
      SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    } else if (!line.empty()) {
      warn(line);
    }
  }

  // A second `attach` does nothing. The new device reaches GamepadInput through SDL's device-added
  // event, like a real pad.
  void attach() {
    if (joystick_ != nullptr) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // The masks set one bit for each button and axis (six axes give 63). With no gaps, the virtual
    // joystick's indices equal SDL's controller enum values, which is why run can pass those
    // values straight on.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    desc.name = "VEXAR test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
      std::fprintf(stderr, "vexar: the test pad: %s\n", SDL_GetError());
      return;
    }
    joystick_ = SDL_JoystickOpen(index);
  }

  // SDL detaches by device index, and indices shift as devices come and go. The instance id is
  // stable, so it is read before the handle closes and then used to find the current index.
  void detach() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }
  }

  static void warn(const std::string& line) {
    std::fprintf(stderr, "vexar: the test pad does not know \"%s\"\n", line.c_str());
  }

  int fd_ = -1;
  // Bytes read after the last newline, kept for the next poll.
  std::string pending_;
  // Null while no virtual pad is attached.
  SDL_Joystick* joystick_ = nullptr;
};

// --- The pads ---

GamepadInput::GamepadInput(const input::ControlsConfig& config,
                           const std::filesystem::path& mappingFile, PadTargets targets)
    : config_(config), targets_(std::move(targets)) {
  // Without the subsystem there are no pads and no test pad, so wantsEveryLook stays false; the
  // window runs on without them.
  if (!subsystem_.ok()) {
    std::fprintf(stderr, "vexar: no gamepads: %s\n", SDL_GetError());
    return;
  }
  if (!mappingFile.empty()) {
    // A bad mapping file is reported but does not stop the pads from working.
    if (const Result<void> loaded = loadMappings(mappingFile); !loaded) {
      std::fprintf(stderr, "vexar: %s; SDL's own mappings only\n", loaded.reason().c_str());
    }
  }
  // SDL read the variable when it started; it is the player's word for this run, so it goes
  // over the file.
  if (const char* mappings = std::getenv("SDL_GAMECONTROLLERCONFIG")) {
    if (*mappings != '\0') {
      SDL_RWops* text = SDL_RWFromConstMem(mappings, static_cast<int>(std::strlen(mappings)));
      // The 1 hands the stream to SDL, which closes it after reading.
      if (text != nullptr) SDL_GameControllerAddMappingsFromRW(text, 1);
    }
  }
  testPad_ = TestPad::fromEnvironment();
  // The pads already there arrive as SDL_CONTROLLERDEVICEADDED events, as a new one does.
}

// The test pad is released before the controllers are closed, and both happen while SDL's
// controller subsystem is still up: subsystem_ is a member, destroyed only after this body.
GamepadInput::~GamepadInput() {
  testPad_.reset();
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

// SDL applies the virtual pad's new state at its next joystick update, so commands played before
// the events are taken can show up among them.
void GamepadInput::poll() {
  if (testPad_) testPad_->poll();
}

// In order of instance id, so in the order the pads were plugged in; two pads of one model give
// the same name twice.
std::vector<std::string> GamepadInput::padNames() const {
  std::vector<std::string> names;
  for (const auto& [id, pad] : pads_) names.push_back(pad.name);
  return names;
}

input::ControlContext GamepadInput::context() const {
  return targets_.context ? targets_.context() : input::ControlContext::Menu;
}

// True means the event was a controller's, even if nothing came of it; false leaves it to the
// caller.
bool GamepadInput::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event, but an instance id in the other controller events
      // handled here.
      add(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      remove(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto sdl = static_cast<SDL_GameControllerButton>(event.cbutton.button);
      const std::optional<PadButton> button = padButtonOf(sdl);
      // A press from a pad that is not open must not get through: with no later removal to release
      // it, its key could stay held.
      if (!button || pads_.count(event.cbutton.which) == 0) return true;
      // Built from the port's button number rather than SDL's, because the triggers have no SDL
      // button and share this numbering.
      const port::PhysicalKey physical =
          padPhysicalKey(event.cbutton.which, static_cast<int>(*button));
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        buttonDown(*button, physical);
      } else {
        buttonUp(physical);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      axis(event.caxis.which, event.caxis.axis, event.caxis.value);
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE:
      return true;
    default:
      return false;
  }
}

void GamepadInput::add(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL counts the opens of a controller, so closing here undoes only the second one and the pad
  // in pads_ stays usable.
  if (pads_.count(id) != 0) {
    SDL_GameControllerClose(controller);  // told twice: it is open already
    return;
  }
  Pad& pad = pads_[id];
  pad.controller = controller;
  const char* name = SDL_GameControllerName(controller);
  pad.name = name != nullptr ? name : "gamepad";
  pad.deadZone_percent = config_.deadZone_percent;
  pad.stick.setDeadZone(pad.deadZone_percent);
  hold(port::HoldEvent{port::HoldEvent::Kind::PadAdded});
  if (targets_.padsChanged) targets_.padsChanged();
}

// The order matters: the controller is closed while the map still holds its pointer, and the pad
// is erased before padsLeft is counted. Pulling one of two pads out gives padsLeft 1. An unknown
// id is ignored.
void GamepadInput::remove(SDL_JoystickID id) {
  const auto found = pads_.find(id);
  if (found == pads_.end()) return;
  SDL_GameControllerClose(found->second.controller);
  pads_.erase(found);
  // Its held buttons are gone with it.
  for (int control = 0; control < kControlsPerPad; ++control) buttonUp(padPhysicalKey(id, control));
  // In play, the player has lost the hero's controls mid-jump: the game waits for a pad.
  port::HoldEvent removed{port::HoldEvent::Kind::PadRemoved};
  removed.padsLeft = static_cast<int>(pads_.size());
  removed.inPlay = context() == port::input::ControlContext::Play;
  hold(removed);
  if (targets_.padsChanged) targets_.padsChanged();
}

// The order of the checks decides who gets the press, and the first taker ends it. Trigger and
// stick presses come through here too.
void GamepadInput::buttonDown(PadButton button, port::PhysicalKey physical) {
  if (targets_.pacer != nullptr && port::waitsForPad(targets_.pacer->holdState())) {
    // The first button after the pad came back goes on, and is no key of the game's.
    hold(port::HoldEvent{port::HoldEvent::Kind::PadButton});
    return;
  }
  // Before the menu, or a button pressed to be bound would also act on the menu.
  if (targets_.takeButton && targets_.takeButton(button)) return;
  if (menuOpen()) {
    // An open menu swallows buttons that have no menu action, so they do not leak into the game.
    if (const std::optional<port::MenuAction> action = input::padMenuAction(button)) {
      if (targets_.menuAction) targets_.menuAction(*action);
    }
    return;
  }
  // Start is taken before the bindings are looked up, so it types no game key even where openMenu
  // is not set.
  if (button == PadButton::Start) {
    if (targets_.openMenu) targets_.openMenu();
    return;
  }
  if (targets_.pacer == nullptr) return;
  // The context is asked for at the moment of the press; the release needs neither context nor
  // binding, only `physical`.
  if (const std::optional<PcKey> key = input::padGameKey(config_, button, context())) {
    targets_.pacer->keyDown(physical, *key);
  }
}

// Goes to the pacer whatever the menu or context is now, so a key held when the menu opened is
// still let go.
void GamepadInput::buttonUp(port::PhysicalKey physical) {
  if (targets_.pacer != nullptr) targets_.pacer->keyUp(physical);
}

void GamepadInput::axis(SDL_JoystickID id, Uint8 axisIndex, int value) {
  const auto found = pads_.find(id);
  if (found == pads_.end()) return;
  Pad& pad = found->second;
  const auto sdlAxis = static_cast<SDL_GameControllerAxis>(axisIndex);
  if (sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    const bool left = sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    bool& pressed = left ? pad.leftTrigger : pad.rightTrigger;
    const PadButton button = left ? PadButton::LeftTrigger : PadButton::RightTrigger;
    const port::PhysicalKey physical = padPhysicalKey(id, static_cast<int>(button));
    // Only a change of state makes a press or release. Values 10000, 17000, 12000, 8000 give
    // nothing, a press, nothing, a release.
    if (!pressed && value >= kTriggerPressed) {
      pressed = true;
      buttonDown(button, physical);
    } else if (pressed && value <= kTriggerReleased) {
      pressed = false;
      buttonUp(physical);
    }
    return;
  }
  // The right stick is not used.
  if (sdlAxis != SDL_CONTROLLER_AXIS_LEFTX && sdlAxis != SDL_CONTROLLER_AXIS_LEFTY) return;
  // Read before the dead zone is updated, so that a change it brings is noticed below as well.
  const std::optional<PadButton> before = pad.stick.held();
  if (pad.deadZone_percent != config_.deadZone_percent) {
    pad.deadZone_percent = config_.deadZone_percent;  // the Controls page changed it
    pad.stick.setDeadZone(pad.deadZone_percent);
  }
  // The event carries one axis, but a direction needs both, so the other is asked of SDL. The
  // moved axis uses the event's own value.
  const int x = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY);
  pad.stick.move(sdlAxis == SDL_CONTROLLER_AXIS_LEFTX ? value : x,
                 sdlAxis == SDL_CONTROLLER_AXIS_LEFTY ? value : y);
  const std::optional<PadButton> now = pad.stick.held();
  // Most movement keeps the direction; repeating while held is the pacer's work, not this
  // function's.
  if (now == before) return;
  const port::PhysicalKey physical = padPhysicalKey(id, kStickControl);
  // All directions of one stick share a single physical key, so the old one must be released
  // first; the other way round, the release would let go of the new direction.
  if (before) buttonUp(physical);
  // The stick pushed a new way is that D-pad button pressed, held until it lets go.
  if (now) buttonDown(*now, physical);
}

}  // namespace vexar::pc::sdl
