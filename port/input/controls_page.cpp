#include "port/input/controls_page.h"

#include "port/menu/standard_pages.h"

namespace vexar::port::input {

namespace {

constexpr int kDeadZoneStep_percent = 5;

// The line this page adds below the Keys help page's line on walking while the cursor keys
// walk. "\x1B / \x1A" are the font's left and right arrows.
constexpr std::string_view kCursorWalkHelp = "  or the cursor keys";
constexpr std::string_view kCursorWalkKeys = "\x1A / \x1B";

// The lines under a help line: the keys bound to its actions, and the pad's buttons for them.
constexpr std::string_view kBoundKeysHelp = "  or the keys";
constexpr std::string_view kPadHelp = "  on a pad";

// The Keys help page's lines of the game's keys, and the actions each names, in its order.
struct HelpLine {
  std::string_view label;
  std::vector<GameAction> actions;
};
const std::vector<HelpLine> kHelpLines = {
    {kHelpWalk, {GameAction::WalkRight, GameAction::WalkLeft}},
    {kHelpStep, {GameAction::StepRight, GameAction::StepLeft}},
    {kHelpJump, {GameAction::Jump}},
    {kHelpBack, {GameAction::Escape}},
    {kHelpPointer, {GameAction::CursorUp, GameAction::CursorDown}},
    {kHelpSelect, {GameAction::Enter}},
    {kHelpLetters,
     {GameAction::SoundEffects, GameAction::Speed, GameAction::GameInfo, GameAction::Play}},
};

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text;
}

// The pad's buttons for `action`: the bound ones, which take the place of the pad's own, else
// the pad's own.
std::vector<std::string> padButtonNames(const Bindings& bindings, GameAction action) {
  std::vector<std::string> names = bindings.buttonNames(action);
  if (!names.empty()) return names;
  for (const PadButton button : defaultPadButtons(action)) {
    names.emplace_back(padButtonName(button));
  }
  return names;
}

// Pads the label so the keys line up in a column. A label that fills the column or runs past it
// gets one space instead, so label and keys do not touch.
std::string withKeys(std::string_view label, const std::string& keys) {
  std::string text(label);
  if (text.size() < ControlsPage::kLabelColumns)
    text.resize(ControlsPage::kLabelColumns, ' ');
  else
    text += ' ';
  return text + keys;
}

}  // namespace

ControlsPage::ControlsPage(PortMenu& menu, ControlsConfig& config, const KeyNames& names,
                           ControlsPageHooks hooks)
    : menu_(menu), config_(config), names_(names), hooks_(std::move(hooks)) {
  build();
}

void ControlsPage::showControlsInHelp() {
  if (!menu_.hasPage(kKeysPage)) return;
  MenuPage& help = menu_.page(kKeysPage);
  while (help.remove(kCursorWalkHelp) || help.remove(kBoundKeysHelp) || help.remove(kPadHelp)) {
  }
  if (config_.cursorWalk) {
    if (const std::optional<std::size_t> walk = help.indexOf(kHelpWalk)) {
      help.insert(*walk + 1,
                  MenuEntry::info(std::string(kCursorWalkHelp), std::string(kCursorWalkKeys)));
    }
  }
  // Under each of the game's lines, the keys bound to its actions and the pad's buttons for
  // them (the bound ones, else the pad's own), one action after another as the line names them.
  for (const HelpLine& line : kHelpLines) {
    const std::optional<std::size_t> place = help.indexOf(line.label);
    if (!place) continue;
    std::size_t after = *place + 1;
    if (after < help.entries().size() && help.entries()[after].label == kCursorWalkHelp) ++after;
    std::string keys;
    std::string buttons;
    bool anyKey = false;
    bool anyButton = false;
    for (const GameAction action : line.actions) {
      const std::vector<std::string> bound = config_.bindings.keyNames(action);
      const std::vector<std::string> pad = padButtonNames(config_.bindings, action);
      anyKey = anyKey || !bound.empty();
      anyButton = anyButton || !pad.empty();
      if (!keys.empty()) keys += " / ";
      if (!buttons.empty()) buttons += " / ";
      keys += bound.empty() ? "-" : joined(bound);
      buttons += pad.empty() ? "-" : joined(pad);
    }
    if (anyButton) help.insert(after, MenuEntry::info(std::string(kPadHelp), buttons));
    if (anyKey) help.insert(after, MenuEntry::info(std::string(kBoundKeysHelp), keys));
  }
}

// With P as its own key and Right and D bound, an action shows as "P + Right D". The action needs
// at least one own key, since front() is taken without a check.
std::string ControlsPage::keysText(GameAction action) const {
  // The game's own key (the first of them: Return, not also the keypad's Enter), then what is
  // bound to it.
  const std::string own(actionInfo(action).ownKeys.front());
  const std::string bound = joined(config_.bindings.keyNames(action));
  return bound.empty() ? own : own + " + " + bound;
}

std::string ControlsPage::buttonsText(GameAction action) const {
  const std::vector<std::string> names = padButtonNames(config_.bindings, action);
  return names.empty() ? "-" : joined(names);
}

void ControlsPage::build() {
  MenuPage& page = menu_.page(kControlsPage);
  page.clear();
  const std::vector<std::string> pads =
      hooks_.padNames ? hooks_.padNames() : std::vector<std::string>{};
  page.add(MenuEntry::info("Gamepad", pads.empty() ? "none" : joined(pads)));

  page.add(MenuEntry::heading("Keys: choose, then press a key"));
  for (const ActionInfo& info : gameActions()) {
    const GameAction action = info.action;
    page.add(MenuEntry::action(withKeys(info.label, keysText(action)),
                               [this, action](PortMenu&) { startWaiting(action, Waiting::Key); }));
  }
  page.add(MenuEntry::heading("Pad buttons: choose, then press one"));
  for (const ActionInfo& info : gameActions()) {
    const GameAction action = info.action;
    page.add(
        MenuEntry::action(withKeys(info.label, buttonsText(action)),
                          [this, action](PortMenu&) { startWaiting(action, Waiting::Button); }));
  }

  page.add(MenuEntry::heading("Options"));
  page.add(MenuEntry::toggle("Cursor keys walk",
                             ToggleBinding{[this] { return config_.cursorWalk; },
                                           [this](const bool& on) {
                                             config_.cursorWalk = on;
                                             showControlsInHelp();
                                             saveValue("cursor_walk", on ? "true" : "false");
                                           }}));
  page.add(MenuEntry::number(
      "Stick dead zone",
      NumberRange{ControlsConfig::kMinDeadZone_percent, ControlsConfig::kMaxDeadZone_percent,
                  kDeadZoneStep_percent, [](int percent) { return std::to_string(percent) + "%"; }},
      NumberBinding{[this] { return config_.deadZone_percent; },
                    [this](const int& percent) {
                      config_.deadZone_percent = percent;
                      saveValue("dead_zone", std::to_string(percent));
                    }}));
  // The Keys help lists the bindings as they are now.
  showControlsInHelp();
}

// Asks for the pad names again and shows the bindings as they now are; a wait in progress goes on.
void ControlsPage::refresh() { build(); }

bool ControlsPage::stillOnPage() const {
  return menu_.isOpen() && menu_.currentPage().id() == kControlsPage;
}

bool ControlsPage::waitingForKey() const { return waiting_ == Waiting::Key && stillOnPage(); }

bool ControlsPage::waitingForButton() const { return waiting_ == Waiting::Button && stillOnPage(); }

// Runs inside an entry's callback, so it just records the wait and shows the prompt. Choosing
// another entry replaces the earlier wait.
void ControlsPage::startWaiting(GameAction action, Waiting what) {
  waiting_ = what;
  action_ = action;
  const std::string label(actionInfo(action).label);
  menu_.setStatus(what == Waiting::Key
                      ? "Press a key for " + label + " (ESC: keep, Backspace: clear)"
                      : "Press a button for " + label + " (Start: keep, Backspace: clear)");
}

void ControlsPage::finish(const std::string& status) {
  waiting_ = Waiting::Nothing;
  menu_.setStatus(status);
}

bool ControlsPage::takeKey(const HostKey& key, bool isEscape, bool isBackspace) {
  if (waiting_ == Waiting::Nothing) return false;
  if (!stillOnPage()) {
    waiting_ = Waiting::Nothing;
    return false;
  }
  const std::string label(actionInfo(action_).label);
  if (isEscape) {
    finish("");
    return true;
  }
  if (isBackspace) {
    const GameAction action = action_;
    if (waiting_ == Waiting::Button) {
      config_.bindings.clearButtons(action);
      saveBinding(Bindings::buttonsEntryName(action), {}, label + ": no pad buttons bound");
    } else {
      config_.bindings.clearKeys(action);
      saveBinding(Bindings::keysEntryName(action), {}, label + ": its own keys only");
    }
    return true;
  }
  if (waiting_ != Waiting::Key) return true;  // waiting for a button: keys other than these wait
  if (const Result<void> bound = config_.bindings.bindKey(action_, key, names_); !bound) {
    finish(bound.reason());
    return true;
  }
  saveBinding(Bindings::keysEntryName(action_), config_.bindings.keyNames(action_),
              key.name + " bound to " + label);
  return true;
}

bool ControlsPage::takeButton(PadButton button) {
  if (waiting_ == Waiting::Nothing) return false;
  if (!stillOnPage()) {
    waiting_ = Waiting::Nothing;
    return false;
  }
  if (button == PadButton::Start) {
    finish("");
    return true;
  }
  if (waiting_ != Waiting::Button) return true;  // waiting for a key: the pad waits
  const std::string label(actionInfo(action_).label);
  if (const Result<void> bound = config_.bindings.bindButton(action_, button); !bound) {
    finish(bound.reason());
    return true;
  }
  saveBinding(Bindings::buttonsEntryName(action_), config_.bindings.buttonNames(action_),
              std::string(padButtonName(button)) + " bound to " + label);
  return true;
}

void ControlsPage::saveBinding(const std::string& name, const std::vector<std::string>& names,
                               const std::string& done) {
  // The labels show the keys: the entries are made again (never from inside one of their own
  // callbacks: this runs when a key is taken).
  build();
  const Result<void> saved = hooks_.saveBinding ? hooks_.saveBinding(name, names) : Result<void>();
  finish(saved ? done : saved.reason());
}

void ControlsPage::saveValue(const std::string& name, const std::string& value) {
  const Result<void> saved = hooks_.saveValue ? hooks_.saveValue(name, value) : Result<void>();
  menu_.setStatus(saved.reason());
}

}  // namespace vexar::port::input
