/*
 * Builds the state dump as one JSON object, the table's fields first and the clock, frame, scene
 * and hash after them.
 */
#include "app/state_dump.h"

#include <cstdio>

#include "app/condition.h"
#include "app/state_fields.h"
#include "app/tokens.h"
#include "port/session/state_hash.h"

namespace vexar::app {

std::string jsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (code >= 0x20 && code < 0x7F) {
      json += c;
    } else {
      // Bytes as the PC's character codes; \u00XX keeps the JSON pure ASCII.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", code);
      json += escape;
    }
  }
  json += '"';
  return json;
}

std::string dumpStateJson(const Game& game) {
  std::string json = "{\n";
  for (const StateField& field : stateFields()) {
    json += "  \"";
    // Names go in unescaped, so the table must hold none with quotes or backslashes.
    json += field.name;
    json += "\": ";
    json += field.isText() ? jsonString(field.text(game.state))
                           : std::to_string(field.number(game.state));
    // The comma is right even after the last field, because the fixed members below follow.
    json += ",\n";
  }
  json += "  \"time\": " + formatSeconds(game.pc.clock.now_ns(), 6) + ",\n";
  json += "  \"frame\": " + std::to_string(game.frame) + ",\n";
  json += "  \"scene\": " + jsonString(currentSceneName(game)) + ",\n";
  json += "  \"hash\": \"" + session::hashText(session::stateHash(game)) + "\"\n";
  json += "}\n";
  return json;
}

}  // namespace vexar::app
