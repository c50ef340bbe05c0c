/*
 * Checks how the shown settings present key bindings: those in effect as settings lines, each
 * refused key as a comment with its reason. A list of bindings is stored as if read from
 * successive lines of a file, the whole text is produced, and its [controls] part is cut out and
 * compared. Storing accepts every binding here; the refusals appear only in the shown text.
 */
#include "port/settings/shown_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace vexar::port {
namespace {

// The [controls] lines --show-settings prints, the rest of the text left out.
std::string controlsShown(const port::Settings& settings) {
  const std::string text = shownSettings(settings);
  const std::size_t from = text.find("[controls]\n");
  // Looks for a bracket at the start of a line, so the one in `jump = ["J"]` does not end the
  // section. The blank line before the next header is left out.
  const std::size_t to = text.find("\n[", from + 1);
  return text.substr(from, to - from);
}

port::Settings boundFrom(
    const std::string& file,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& bound) {
  port::Settings settings;
  int line = 2;
  for (const auto& [name, keys] : bound) {
    EXPECT_EQ(settings.setBinding(name, keys, port::Provenance(file, line++)).reason(), "");
  }
  return settings;
}

// Order decides who gets a key: walk_left comes first and keeps A, so jump's "a" is refused, and
// of "J" and "j" only the first counts.
TEST(ShownSettings, BindingsInEffectAndTheRefusedOnesAsComments) {
  const port::Settings settings =
      boundFrom("broken/values.toml", {{"walk_left", {"A", "F1"}},  // a port key
                                       {"jump", {"a", "J", "j"}},  // A is walk_left's; j is J again
                                       {"fly", {"X"}},             // no such action
                                       {"step_left", {"Space"}},   // the game's own key: none left
                                       {"pad_jump", {"x", "Start"}},  // Start is the port's
                                       {"walk_right", {}}});          // unbound: in effect
  // A binding that lost its only key, like step_left, has no line of its own, whereas walk_right,
  // bound to nothing on purpose, shows as an empty list.
  EXPECT_EQ(controlsShown(settings),
            "[controls]\n"
            "cursor_walk = true  # default\n"
            "dead_zone = 25  # default\n"
            "walk_left = [\"A\"]  # broken/values.toml:2\n"
            "jump = [\"J\"]  # broken/values.toml:3\n"
            "pad_jump = [\"x\"]  # broken/values.toml:6\n"
            "walk_right = []  # broken/values.toml:7\n"
            "# refused: broken/values.toml:2: controls.walk_left: F1 is a port key and cannot be "
            "bound; ignored\n"
            "# refused: broken/values.toml:3: controls.jump: A is bound to Walk left already; "
            "ignored\n"
            "# refused: broken/values.toml:3: controls.jump: J is bound to Jump already; ignored\n"
            "# refused: broken/values.toml:4: controls.fly: no such action (walk_right, "
            "walk_left, step_right, step_left, jump, escape, enter, cursor_up, cursor_down, "
            "sound_effects, speed, game_info, play, pointer_up, pointer_down, each also as "
            "pad_NAME for pad buttons); ignored\n"
            "# refused: broken/values.toml:5: controls.step_left: Space is the game's own key for "
            "Jump and cannot be moved; ignored\n"
            "# refused: broken/values.toml:6: controls.pad_jump: Start opens the port menu and "
            "cannot be bound; ignored\n");
}

}  // namespace
}  // namespace vexar::port
