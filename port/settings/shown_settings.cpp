#include "port/settings/shown_settings.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "port/input/game_actions.h"
#include "port/input/host_keys.h"

namespace vexar::port {

std::vector<input::BindingEntry> bindingEntries(const Settings& settings) {
  std::vector<input::BindingEntry> entries;
  for (const ControlBinding& binding : settings.controls.bindings) {
    entries.push_back({binding.name, binding.keys,
                       describe(settings.sourceOf("controls." + binding.name))});
  }
  return entries;
}

std::string shownSettings(const Settings& settings) {
  const input::SpelledKeyNames names;
  const input::ReadBindings read = input::readBindings(bindingEntries(settings), names);
  Settings shown = settings;
  std::vector<ControlBinding> inEffect;
  for (const ControlBinding& binding : settings.controls.bindings) {
    const bool pad = binding.name.starts_with(input::kPadPrefix);
    const std::optional<input::GameAction> action = input::findAction(
        pad ? std::string_view(binding.name).substr(input::kPadPrefix.size())
            : std::string_view(binding.name));
    if (!action) continue;
    // The names the controls took for this action, each once: a name refused (given twice, or
    // taken by an action before) is not among them.
    std::vector<std::string> taken =
        pad ? read.bindings.buttonNames(*action) : read.bindings.keyNames(*action);
    ControlBinding kept{binding.name, {}};
    for (const std::string& key : binding.keys) {
      const auto found =
          std::ranges::find_if(taken, [&](const std::string& name) { return input::sameIgnoringCase(name, key); });
      if (found == taken.end()) continue;
      kept.keys.push_back(key);
      taken.erase(found);
    }
    // An empty list is in effect (it unbinds); one whose every name was refused is not.
    if (binding.keys.empty() || !kept.keys.empty()) inEffect.push_back(std::move(kept));
  }
  shown.controls.bindings = std::move(inEffect);
  std::vector<std::string> refused;
  for (const std::string& warning : read.warnings) refused.push_back("refused: " + warning);
  return formatSettings(shown, refused);
}

}  // namespace vexar::port
