#pragma once

// What --show-settings prints, and the [controls] entries as the controls read them.

#include <string>
#include <vector>

#include "port/input/bindings.h"
#include "port/settings/settings.h"

namespace vexar::port {

// The settings' [controls] bindings as the controls read them, each with where it came from
// ("broken/vexar.toml:12").
std::vector<input::BindingEntry> bindingEntries(const Settings& settings);

// The settings in effect as a settings file, each value with where it came from. A binding the
// controls' rules refuse (an action that does not exist, a port key, a key of the game's own, a
// key on two actions) is not in effect: an entry keeps the keys that are, and each refusal is a
// comment at the end of [controls] with its reason. Key names are taken as spelt: whether the
// window's key library knows a name is the window's to say.
std::string shownSettings(const Settings& settings);

}  // namespace vexar::port
