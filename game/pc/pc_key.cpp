/*
 * Turns run-time text into a key, throwing where fromText gives nothing.
 */
#include "game/pc/pc_key.h"

#include "game/pc/platform_error.h"

namespace vexar::pc {

PcKey PcKey::of(std::string_view text) {
  const std::optional<PcKey> key = fromText(text);
  if (!key) throw PlatformError("press: a key is one character or code 0 + scan code");
  return *key;
}

}  // namespace vexar::pc
