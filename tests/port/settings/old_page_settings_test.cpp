/*
 * Runs a table of old settings in JSON, each with the text of a TOML file, through
 * migrateOldPageSettings and checks the merged text and the warning count.
 */
#include "port/settings/old_page_settings.h"

#include <gtest/gtest.h>

namespace vexar::port {
namespace {

struct MigrationCase {
  const char* what;
  const char* oldJson;
  const char* toml;
  // Compared character for character, so blank lines, section order and the "# mine" comment count
  // too.
  const char* expected;
  // A value that gives way to the file's own, as amber does to cga1-bright, adds no warning.
  std::size_t warnings;
};

TEST(OldPageSettings, AreWrittenIntoVexarTomlWhereTheFileSetsNothing) {
  // JSON that fails to parse leaves the text as it was: an empty file does not even gain its
  // version line.
  const MigrationCase cases[] = {
      {"all three, into no file", R"({"palette":"amber","volume":70,"mute":true})", "",
       "version = 1\n\n[display]\npalette = \"amber\"\n\n[sound]\nvolume = 70\nmute = true\n", 0},
      {"the file's own value is the newer",
       R"({ "palette" : "amber", "volume" : 70 })",
       "version = 1\n# mine\n[display]\npalette = \"cga1-bright\"\n",
       "version = 1\n# mine\n[display]\npalette = \"cga1-bright\"\n\n[sound]\nvolume = 70\n", 0},
      {"an empty object", "{}", "version = 1\n", "version = 1\n", 0},
      {"a value refused, the rest taken", R"({"palette":"plaid","mute":false})", "",
       "version = 1\n\n[sound]\nmute = false\n", 1},
      {"a key the page never kept", R"({"volume":50,"glow":3})", "",
       "version = 1\n\n[sound]\nvolume = 50\n", 1},
      {"not an object", "[1, 2]", "version = 1\n", "version = 1\n", 1},
      {"cut short", R"({"palette":"amb)", "", "", 1},
      {"trailing rubbish", R"({"volume":50} x)", "", "", 1},
      {"a file that cannot be written", R"({"volume":50})", "[display\n", "[display\n", 1},
  };
  for (const MigrationCase& c : cases) {
    const MigratedSettings migrated = migrateOldPageSettings(c.oldJson, c.toml);
    // EXPECT lets the remaining cases run after one fails.
    EXPECT_EQ(migrated.text, c.expected) << c.what;
    EXPECT_EQ(migrated.warnings.size(), c.warnings) << c.what;
  }
}

}  // namespace
}  // namespace vexar::port
