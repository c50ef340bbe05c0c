/*
 * Builds the dump by walking the table of state fields, so a field added there appears here
 * without a change, and then appends four values that are not in the table.
 */
#include "port/script/state_dump.h"

#include "port/script/condition.h"
#include "port/script/quoted_text.h"
#include "port/script/state_fields.h"
#include "port/script/tokens.h"
#include "port/session/state_hash.h"

namespace vexar::script {

// Bytes as the PC's character codes; \u00XX keeps the JSON pure ASCII.
std::string jsonString(const std::string& text) { return quoteBytes(text, "\\u00"); }

std::string dumpStateJson(const Game& game) {
  std::string json = "{\n";
  for (const StateField& field : stateFields()) {
    json += "  \"";
    json += field.name;
    json += "\": ";
    json += field.isText() ? jsonString(field.text(game.state))
                           : std::to_string(field.number(game.state));
    // Every field can end in a comma because the four fixed members follow; only the last, the
    // hash, goes without.
    json += ",\n";
  }
  // Rounded to microseconds: 1,234,567,890 ns is written as 1.234568.
  json += "  \"time\": " + formatSeconds(game.pc.clock.now_ns(), 6) + ",\n";
  json += "  \"frame\": " + std::to_string(game.frame) + ",\n";
  json += "  \"scene\": " + jsonString(currentSceneName(game)) + ",\n";
  json += "  \"hash\": \"" + session::hashText(session::stateHash(game)) + "\"\n";
  json += "}\n";
  return json;
}

}  // namespace vexar::script
