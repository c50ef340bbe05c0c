/*
 * Ties each pad button to its name and its SDL spelling in one constant table, which the lookups
 * in both directions and the list of names walk from top to bottom. The order handed to callers is
 * derived from the same table at compile time, so the two cannot drift apart. Nothing here changes
 * at run time, so no call depends on an earlier one.
 */
#include "port/input/pad_buttons.h"

#include <array>

#include "port/input/host_keys.h"

namespace vexar::port::input {

namespace {

struct Named {
  PadButton button;
  std::string_view name;
  std::string_view sdlName;  // SDL_GameControllerGetStringForButton's, or a trigger axis's
};

// The rows keep the enum's order, which padButtons() promises. The count must match them: a row
// too many does not compile, but a missing one leaves a last element of PadButton::A with empty
// names.
constexpr std::array<Named, 23> kButtons = {{
    {PadButton::A, "A", "a"},
    {PadButton::B, "B", "b"},
    {PadButton::X, "X", "x"},
    {PadButton::Y, "Y", "y"},
    {PadButton::Back, "Back", "back"},
    {PadButton::Guide, "Guide", "guide"},
    {PadButton::Start, "Start", "start"},
    {PadButton::LeftStick, "LeftStick", "leftstick"},
    {PadButton::RightStick, "RightStick", "rightstick"},
    {PadButton::LeftShoulder, "LeftShoulder", "leftshoulder"},
    {PadButton::RightShoulder, "RightShoulder", "rightshoulder"},
    {PadButton::DPadUp, "DPadUp", "dpup"},
    {PadButton::DPadDown, "DPadDown", "dpdown"},
    {PadButton::DPadLeft, "DPadLeft", "dpleft"},
    {PadButton::DPadRight, "DPadRight", "dpright"},
    {PadButton::Misc1, "Misc1", "misc1"},
    {PadButton::Paddle1, "Paddle1", "paddle1"},
    {PadButton::Paddle2, "Paddle2", "paddle2"},
    {PadButton::Paddle3, "Paddle3", "paddle3"},
    {PadButton::Paddle4, "Paddle4", "paddle4"},
    {PadButton::Touchpad, "Touchpad", "touchpad"},
    {PadButton::LeftTrigger, "LeftTrigger", "lefttrigger"},
    {PadButton::RightTrigger, "RightTrigger", "righttrigger"},
}};

constexpr std::array<PadButton, kButtons.size()> kOrder = [] {
  std::array<PadButton, kButtons.size()> order{};
  for (std::size_t i = 0; i < kButtons.size(); ++i) order[i] = kButtons[i].button;
  return order;
}();

}  // namespace

// The span views a constant with static storage, so a caller may hold on to it.
std::span<const PadButton> padButtons() { return kOrder; }

std::string_view padButtonName(PadButton button) {
  for (const Named& named : kButtons) {
    if (named.button == button) return named.name;
  }
  // Reached only by a value without a row, such as an integer cast to PadButton.
  return "?";
}

std::optional<PadButton> findPadButton(std::string_view name) {
  for (const Named& named : kButtons) {
    // Both spellings of a row are tried before the next row: "dpup" is not "DPadUp" but matches
    // that row's SDL name.
    if (sameIgnoringCase(name, named.name) || sameIgnoringCase(name, named.sdlName)) {
      return named.button;
    }
  }
  return std::nullopt;
}

std::string padButtonNameList() {
  std::string list;
  for (const Named& named : kButtons) {
    if (!list.empty()) list += ", ";
    list += named.name;
  }
  return list;
}

bool isPortButton(PadButton button) {
  return button == PadButton::Start || button == PadButton::Guide;
}

}  // namespace vexar::port::input
